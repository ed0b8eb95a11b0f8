# Entry point of the project. Every target first installs what it needs
# (tools/bootstrap.sh, idempotent), so each works on a fresh Debian 12 machine.
#   make demo   build, assemble the sample distribution and run it under Wine
#   make test   build both targets and pass the tests
#   make dist   build/x86/dist (the product) and build/x64/dist (what runs here), each with
#               its deploy folder (zip, winget, Intune, Configuration Manager, Ansible, an MSI) beside it
#   make screenshots  every wizard phase in English and Traditional Chinese, as PNG in build/screenshots
#   make preview  the artwork to look at: build/x64/art/preview.png (the skin
#                 with the faces at their places) and screenshot.png (the real
#                 controls with their texts, shown under Wine)
#   make sign   sign setup.exe and the language libraries of a distribution folder
#               (see the README for the certificate variables)
#   make bench  sizes and timings of both builds beside an NSIS 3 installer of the same payload
#   make faults every operation of a fresh install, an upgrade and an uninstall made
#               to fail in turn, and ended abruptly, with the test build of both targets;
#               a spread of them from each starting state of the sweep's table

SHELL := /bin/bash
JOBS ?= 2
# The Wine tests spend most of their time waiting (for Wine to start, for
# timers, for the self-removal script's passes); each has its own prefix and
# display, so twice as many tests as cores keep every core busy without
# disturbing each other (four on two cores). The fault sweep's sample counts
# as two: it runs two prefixes at a time itself.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 2 )))
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=Release

.PHONY: all bootstrap build dist test demo screenshots preview sign bench faults clean

all: dist

bootstrap:
	@bash tools/bootstrap.sh

# A build folder made with another toolchain is made anew: CMake keeps the
# compiler a folder was first configured with.
build/x86/CMakeCache.txt: tools/toolchain-i686.cmake tools/toolchain-clang-mingw.cmake | bootstrap
	rm -rf build/x86
	cmake -S . -B build/x86 -DCMAKE_TOOLCHAIN_FILE=tools/toolchain-i686.cmake $(CMAKE_FLAGS)

build/x64/CMakeCache.txt: tools/toolchain-x86_64.cmake tools/toolchain-clang-mingw.cmake | bootstrap
	rm -rf build/x64
	cmake -S . -B build/x64 -DCMAKE_TOOLCHAIN_FILE=tools/toolchain-x86_64.cmake $(CMAKE_FLAGS)

build: bootstrap build/x86/CMakeCache.txt build/x64/CMakeCache.txt
	cmake --build build/x86 -j $(JOBS)
	cmake --build build/x64 -j $(JOBS)

dist: build

# The last lines say how the x86 build (the product) ran, and name any test
# that was skipped: a skipped build is a gap, not a pass. The ten longest are
# cut by sed, which reads to the end: head would leave sort writing into a
# closed pipe, and pipefail would take its SIGPIPE for a failed test run.
test: build
	mkdir -p build/x64/Testing
	cd build/x64 && set -o pipefail && start=$$(date +%s) && \
	  ctest --output-on-failure -j $(TEST_JOBS) | tee Testing/make-test.txt && \
	  echo "make test: $$(( $$(date +%s) - start )) s wall; the ten longest tests:" && \
	  grep -E '^ *[0-9]+/[0-9]+ Test +#' Testing/make-test.txt | sed -E 's/.* Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$$/\2 \1/' | \
	    sort -rn | sed -n '1,10s/^/  /p'
	@python3 tools/wine32.py --status
	@if grep -q "(Skipped)" build/x64/Testing/make-test.txt; then \
	  echo "make test: GAP: these tests were skipped, not passed:"; grep "(Skipped)" build/x64/Testing/make-test.txt; \
	fi

demo: build
	python3 tools/demo.py

screenshots: build
	python3 tools/screenshots.py

preview: build
	cmake --build build/x64 --target artwork_preview artwork_screenshot

# Authenticode signing with the user's certificate: SIGN_PKCS12 (and
# SIGN_PASSWORD_FILE), or SIGN_CERT and SIGN_KEY; SIGN_TIMESTAMP_URL optional.
# The product's distribution folder is built first; another folder is signed as it is.
SIGN_DIST ?= build/x86/dist
sign: $(if $(filter build/x86/dist,$(SIGN_DIST)),dist,bootstrap)
	python3 tools/sign_dist.py "$(SIGN_DIST)" \
	  $(if $(SIGN_PKCS12),--pkcs12 "$(SIGN_PKCS12)") \
	  $(if $(SIGN_CERT),--cert "$(SIGN_CERT)") \
	  $(if $(SIGN_KEY),--key "$(SIGN_KEY)") \
	  $(if $(SIGN_PASSWORD_FILE),--password-file "$(SIGN_PASSWORD_FILE)") \
	  $(if $(SIGN_TIMESTAMP_URL),--timestamp-url "$(SIGN_TIMESTAMP_URL)")

bench: build
	python3 tools/bench/release_bench.py

# The whole fault sweep prints a table per build. 32-bit code runs natively
# or emulated (tools/wine32.py); only where neither works does the x86 sweep
# end with 77, and the last line then names the gap.
faults: build
	@python3 tools/wine32.py --status
	@gap=""; for arch in x64 x86; do \
	  SETUP_ARCH=$$arch SETUP_BUILD_DIR=$(CURDIR)/build/$$arch python3 -u tests/wine/fault_sweep.py --whole; \
	  code=$$?; [ $$code = 0 ] || [ $$code = 77 ] || exit $$code; \
	  [ $$code = 0 ] || gap="$$gap $$arch"; \
	done; \
	[ -z "$$gap" ] || echo "make faults: GAP: the sweep of$$gap did not run here"

clean:
	rm -rf build
