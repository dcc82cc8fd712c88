# The two commands a newcomer needs:
#   make demo   build, compile the sample database and open it in the viewer
#   make test   build and run every test
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all build demo test deps clean

all: build

deps:
	@./tools/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j4

clean:
	rm -rf $(BUILD)
