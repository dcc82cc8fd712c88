// A block of parameters (the current view, a unit's setting) kept for the
// length of a scope: a routine that changes a block its caller set up puts
// it back on every way out, whichever of its fields it changed.
#pragma once

#include <utility>

#include "toolkit/unit_state.h"

namespace toolkit {

template <class T>
class Saved_Block {
public:
    explicit Saved_Block(T& block) : block_(block), saved_(block) {}
    ~Saved_Block() { block_ = std::move(saved_); }

    Saved_Block(const Saved_Block&) = delete;
    Saved_Block& operator=(const Saved_Block&) = delete;

private:
    T& block_;
    T saved_;
};

// A unit's state is saved as the struct it holds.
template <class Layer, class T>
Saved_Block(Unit_State<Layer, T>&) -> Saved_Block<T>;

}  // namespace toolkit
