#pragma once
// A component member that a copy of its component never shares: the engine state behind it (a
// Bullet body, a car's rig). A copy starts empty and builds its own when it wakes, so the
// component itself keeps the default copy, which carries every one of its wired fields.
#include <memory>
#include <type_traits>
#include <utility>

namespace dune {

template <class T>
class NotCopied {
public:
    NotCopied() = default;
    NotCopied(T value) : value_(std::move(value)) {}
    NotCopied(const NotCopied&) {}
    NotCopied(NotCopied&&) = delete;
    NotCopied& operator=(const NotCopied&) = delete;
    NotCopied& operator=(T value) {
        value_ = std::move(value);
        return *this;
    }

    T& get() { return value_; }
    const T& get() const { return value_; }
    operator T&() { return value_; }
    operator const T&() const { return value_; }
    auto operator->() const {
        if constexpr (std::is_pointer_v<T>) return value_;
        else return value_.get();
    }
    explicit operator bool() const { return static_cast<bool>(value_); }

private:
    T value_{};
};

}  // namespace dune
