#pragma once

#include <QWidget>

class QPushButton;
class QTextEdit;

// The help window: the help file, read once when the window is made.
class Taide : public QWidget
{
    Q_OBJECT

public:
    explicit Taide(const QString &help_path = QStringLiteral("help.rtf"));

    QTextEdit *JvRichEdit1;
    QPushButton *ProButton1;

    void ProButton1Click();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void load_help(const QString &help_path);
};
