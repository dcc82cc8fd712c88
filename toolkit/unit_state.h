// The state of a unit: one object of the unit's own struct that signs up
// with its layer when it is built, so that one call puts every unit of the
// layer back to its defaults and no unit can be left out of that call.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace toolkit {

// The resets of a layer's units. The list is built on first use, so a unit
// may sign up from any file, whatever the order the files start in.
template <class Layer>
std::vector<std::function<void()>>& Unit_Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

// Every unit of the layer back to its defaults. The resets run in no set
// order: a unit's defaults must not depend on another unit's state.
template <class Layer>
void Reset_Units() {
    for (const std::function<void()>& reset : Unit_Resets<Layer>()) reset();
}

// A unit's state, used as the struct it holds (Keys.Key_Code). It starts
// from its defaults, T{} or what initial() gives, and its layer's reset
// puts them back.
template <class Layer, class T>
class Unit_State : public T {
public:
    using Initial = T (*)();

    Unit_State() : Unit_State([] { return T{}; }) {}
    explicit Unit_State(Initial initial) : T(initial()) {
        Unit_Resets<Layer>().push_back([this, initial] { *this = initial(); });
    }

    // One object per unit: it is never copied, only assigned a value.
    Unit_State(const Unit_State&) = delete;
    Unit_State& operator=(const Unit_State&) = delete;
    Unit_State& operator=(const T& value) {
        static_cast<T&>(*this) = value;
        return *this;
    }
    Unit_State& operator=(T&& value) {
        static_cast<T&>(*this) = std::move(value);
        return *this;
    }
};

}  // namespace toolkit
