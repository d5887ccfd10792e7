# Tavrin's commands: `make run` and `make test` install what is missing, build and go.
# Helpers: `make deps`, `make build`, `make bench`, `make fuzz` (FUZZ_SECONDS=600 by default).

PACKAGES := cmake g++ make qt6-base-dev qt6-svg-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core \
            xvfb xauth x11-utils xdotool imagemagick strace clang libclang-rt-14-dev \
            dbus-daemon at-spi2-core
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS ?= $(shell nproc)
RUN_DIR := build/run

.PHONY: deps build run test bench fuzz clean

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# Starts the program in a folder holding the sample catalogue.
run: build
	mkdir -p $(RUN_DIR)
	cp resources/Herbs.csv $(RUN_DIR)/Herbs.csv
	cd $(RUN_DIR) && ../release/app/tavrin

# Every test: the suite, the reader's fuzz target over its seed corpus and for a minute more, then
# the suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug
	fuzz/run.sh 60
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

fuzz: deps
	fuzz/run.sh $(or $(FUZZ_SECONDS),600)

bench: build
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && { echo "== $$b"; "$$b"; }; done

clean:
	rm -rf build
