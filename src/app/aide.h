#pragma once

#include <QWidget>

class QPushButton;
class QTextEdit;

// The most the help file holds. The guide that comes with the program is some 50 kB; with
// screenshots in it, a guide takes a few MB. A file of more than 32 MB is no guide, and is
// refused before it is read.
constexpr qint64 plus_grande_aide = qint64(32) << 20;

// The help window: the help file, read once when the window is made. What the window could not
// show of it is told when the window first shows.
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
    void showEvent(QShowEvent *event) override;

private:
    void load_help(const QString &help_path);
    void tell_what_is_left_out();

    QString m_left_out; // the message, until it is told
};
