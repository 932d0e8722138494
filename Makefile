# nexpo: `make run` to start the program, `make test` to run every test, `make fuzz` to fuzz
# every reader, `make screenshots` to take the pictures of docs/ again. Each installs the Debian
# packages that are missing first.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

DEBIAN_PACKAGES := cmake g++ make pkg-config qt6-base-dev zlib1g-dev qt6-translations-l10n qt6-l10n-tools \
	libjpeg62-turbo-dev liblcms2-dev libjpeg-turbo-progs imagemagick fonts-dejavu-core xvfb xauth \
	locales dpkg-dev file desktop-file-utils appstream xdotool openbox valgrind \
	fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea poppler-utils \
	dosfstools exfatprogs fusefat exfat-fuse
# Only `make fuzz` needs these: libFuzzer and the sanitizers come with clang.
FUZZ_DEBIAN_PACKAGES := clang libclang-rt-14-dev

FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps fuzz-deps configure build run test bench deb fuzz screenshots clean

all: build

# Installs the packages of $(1) that are missing.
define install_missing
	@missing=""; \
	for package in $(1); do \
		dpkg-query -W -f='$${Status}' $$package 2>/dev/null | grep -q 'install ok installed' \
			|| missing="$$missing $$package"; \
	done; \
	if [ -n "$$missing" ]; then \
		echo "Installing:$$missing"; \
		$(SUDO) apt-get -o DPkg::Lock::Timeout=900 update && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_missing,$(DEBIAN_PACKAGES))

fuzz-deps: deps
	$(call install_missing,$(FUZZ_DEBIAN_PACKAGES))

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

# The program and its tests; the benchmarks are built by `make bench` alone.
build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# nexpo reads splash.jpg and help.rtf from its working folder; the demo
# exhibition is in resources/demo.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target nexpo
	cd resources && exec ../$(BUILD_DIR)/src/nexpo

# Window tests run offscreen; the screen-capture tests ask for the X server
# that xvfb-run provides.
test: build
	cd $(BUILD_DIR) && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j $(JOBS)

bench: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	bench/run_benchmarks $(BUILD_DIR)

# A Debian package of the program (build/nexpo_<version>_<arch>.deb), to
# install with `sudo apt install ./build/nexpo_*.deb`.
deb: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target nexpo
	cd $(BUILD_DIR) && cpack -G DEB

# The screenshots of docs/, made from the program as it is under Xvfb and openbox, with the demo
# exhibition on the wall (tools/make_screenshots).
screenshots: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target nexpo_screenshots
	tools/make_screenshots $(BUILD_DIR) docs

# Each fuzzer of fuzz/ for FUZZ_SECONDS, with ASan and UBSan, in a build folder of its own;
# fails when any of them finds an input that breaks its reader (see fuzz/README.md).
fuzz: fuzz-deps
	cmake -S . -B $(FUZZ_BUILD_DIR) -DNEXPO_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target fuzzers
	fuzz/run_fuzzers $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_BUILD_DIR)
