# Tavrin's commands: `make run` and `make test` install what is missing, build and go.
# Helpers: `make deps`, `make build`, `make bench`, `make fuzz` (FUZZ_SECONDS=600 by default),
# `make coverage` (how much of data/ the fuzz seeds reach),
# `make package` (the Debian package, in build/release) and `make screenshots` (docs/screenshots).

PACKAGES := cmake g++ make qt6-base-dev qt6-svg-dev qt6-qpa-plugins libgl-dev \
            fonts-dejavu-core fonts-liberation2 xvfb xauth x11-utils xdotool imagemagick strace \
            clang libclang-rt-14-dev desktop-file-utils appstream dpkg-dev at-spi2-core \
            python3-pyatspi dbus-daemon shared-mime-info clang-format
# The package test checks the Debian package with lintian.
PACKAGES += lintian
# The screen-reader test runs Orca, speaking through speech-dispatcher's silent module, under a
# small window manager.
PACKAGES += orca speech-dispatcher openbox
# The no-write test checks that a start-up without a session bus launches none (dbus-launch).
PACKAGES += dbus-x11
# The regional-settings test reads numbers under a German locale.
PACKAGES += locales
# The start-up benchmark watches the window's first frame through the X server's Damage extension.
PACKAGES += libxcb-damage0-dev
# The arm64 build of common/, data/ and the arithmetic, and the emulator that runs its tests.
PACKAGES += g++-aarch64-linux-gnu qemu-user
# The load benchmark's baselines.
BENCH_PACKAGES := python3 python3-pandas
# The coverage report's profile merger and reporter.
COVERAGE_PACKAGES := llvm
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS ?= $(shell nproc)
RUN_DIR := build/run

.PHONY: deps build run test bench fuzz coverage package screenshots clean

# Installs the Debian packages of $(1) that are missing.
define install
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi
endef

deps:
	$(call install,$(PACKAGES))
	@locale -a | grep -qix 'de_DE\.utf-\?8' || { \
	  echo "Generating the locale de_DE.UTF-8"; \
	  $(SUDO) sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen; \
	  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $(SUDO) tee -a /etc/locale.gen >/dev/null; \
	  $(SUDO) locale-gen; }

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# Starts the program in a folder holding the sample catalogue.
run: build
	mkdir -p $(RUN_DIR)
	cp resources/Herbs.csv $(RUN_DIR)/Herbs.csv
	cd $(RUN_DIR) && ../release/app/tavrin

# Every test: the suite, the data tests again on the plain byte kernels, the tables of common/,
# data/ and the arithmetic built for arm64 and run under qemu-user, the reader's fuzz target over
# its seed corpus and for a minute more, then the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
test: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug
	cmake --preset plain
	cmake --build --preset plain -j $(JOBS)
	ctest --preset plain
	cmake --preset arm64
	cmake --build --preset arm64 -j $(JOBS)
	ctest --preset arm64
	fuzz/run.sh 60
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

fuzz: deps
	fuzz/run.sh $(or $(FUZZ_SECONDS),600)

# The line coverage of data/'s sources when the fuzz target replays its seed corpus once.
coverage: deps
	$(call install,$(COVERAGE_PACKAGES))
	JOBS=$(JOBS) fuzz/coverage.sh

# Every benchmark in release mode, gathered into one table of figures, baselines and goals; on
# Debian's own Python, which holds the baseline's pandas.
bench: build
	$(call install,$(BENCH_PACKAGES))
	/usr/bin/python3 bench/run.py build/release/bench

package: build
	cd build/release && cpack

screenshots: build
	docs/make-screenshots.sh build/release/app/tavrin resources/Herbs.csv docs/screenshots

clean:
	rm -rf build
