# The two commands a newcomer needs:
#   make demo   build, compile the sample database and open it in the viewer
#   make test   build and run every test, then again under the address and
#               undefined-behaviour sanitizers
# And for the developers:
#   make install PREFIX=DIR   the programs, manual pages and sample topics
#   make package              a Debian package (build/kora_*.deb), checked by lintian
#   make fuzz   build the fuzz targets with clang and run each FUZZ_SECONDS
#   make bench  the speed figures of bench/README.md
BUILD ?= build
SANITIZE_BUILD ?= $(BUILD)/sanitize
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
FUZZ_BUILD ?= build/fuzz
FUZZ_SECONDS ?= 60
DEMO := $(abspath $(BUILD))/demo
BIN := $(abspath $(BUILD))

.PHONY: all build demo test test-plain test-sanitized deps clean fuzz bench install package

all: build

deps:
	@./tools/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

test: test-plain test-sanitized

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j8

test-sanitized: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DKORA_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j8

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The package is checked with lintian, which must find no error.
package: build
	@./tools/install-deps dpkg-dev file lintian
	rm -f $(BUILD)/kora_*.deb
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error $(BUILD)/kora_*.deb

# Compiles examples/ into the database SAMPLE in a folder of the build, then
# opens it in the viewer.
demo: build
	@rm -rf $(DEMO) && mkdir -p $(DEMO) && cp examples/*.RAW $(DEMO)/
	cd $(DEMO) && $(BIN)/koramake SAMPLE
	cd $(DEMO) && $(BIN)/koralook SAMPLE

# Each fuzzer keeps its corpus in $(FUZZ_BUILD)/corpus-<name>; the compiler's
# starts from the sample topics. Findings land in $(FUZZ_BUILD)/artifacts-<name>/.
fuzz:
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang: apt-get install clang" >&2; exit 1; }
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKORA_FUZZ=ON
	cmake --build $(FUZZ_BUILD)
	@set -e; for fuzzer in $(abspath $(FUZZ_BUILD))/fuzz/*_fuzzer; do \
	  name=$$(basename $$fuzzer); \
	  corpus=$(abspath $(FUZZ_BUILD))/corpus-$$name; \
	  artifacts=$(abspath $(FUZZ_BUILD))/artifacts-$$name; \
	  mkdir -p $$corpus $$artifacts; \
	  extra=""; \
	  if [ $$name = compiler_fuzzer ]; then cp -n examples/*.RAW $$corpus/; extra=-max_len=140000; fi; \
	  log=$(abspath $(FUZZ_BUILD))/$$name.log; \
	  echo "== $$name for $(FUZZ_SECONDS) s (log: $$log)"; \
	  if ! $$fuzzer -max_total_time=$(FUZZ_SECONDS) -close_fd_mask=2 -print_final_stats=1 $$extra \
	      -artifact_prefix=$$artifacts/ $$corpus >$$log 2>&1; then \
	    tail -n 30 $$log; echo "$$name: a finding, see $$artifacts" >&2; exit 1; \
	  fi; \
	  grep -E '^(Done|stat::number_of_executed_units)' $$log; \
	done

# Every figure of bench/README.md: the compiler and the dump against cat,
# korafind against grep, the viewer in a pseudo-terminal beside dialog
# and whiptail (when installed), and its screen changes against the fewest
# bytes that make them, with and without the terminal's repeat sequence.
bench: build
	python3 bench/compile_speed.py $(BIN)/koramake --dir $(BIN)/bench-sources
	python3 bench/dump_speed.py $(BIN) --dir $(BIN)/bench-sources
	python3 bench/find_speed.py $(BIN) --dir $(BIN)/bench-sources
	python3 bench/text_speed.py $(BIN) --dir $(BIN)/bench-sources
	python3 bench/viewer_pty.py --build $(BIN)
	python3 bench/fewest_bytes.py --build $(BIN)
	python3 bench/fewest_bytes.py --build $(BIN) --term rxvt-unicode-256color

clean:
	rm -rf $(BUILD)
