// Ref<T>: a weak handle to an engine-owned object (scene object or component).
// It reads as null once the object is destroyed, so nobody holds a dangling pointer.
#pragma once

#include <memory>
#include <type_traits>

namespace zantiro {

// Every engine-owned object carries one; destroying the object expires every Ref to it.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : token_(std::make_shared<char>(0)) {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    void expire() { token_.reset(); }
    bool alive() const { return token_ != nullptr; }
    std::weak_ptr<char> weak() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // T must expose `const Lifetime& lifetime() const`.
    Ref(T* p) : ptr_(p) {
        if (p) life_ = p->lifetime().weak();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.getUnchecked()), life_(o.lifetimeToken()) {}

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { ptr_ = nullptr; life_.reset(); }

    // For conversions between Ref types; not for dereferencing.
    T* getUnchecked() const { return ptr_; }
    const std::weak_ptr<char>& lifetimeToken() const { return life_; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

// Ref of a derived type from a Ref of its base (null when the dynamic type does not match).
template <class To, class From>
Ref<To> refCast(const Ref<From>& r) {
    From* p = r.get();
    To* t = p ? dynamic_cast<To*>(p) : nullptr;
    return t ? Ref<To>(t) : Ref<To>();
}

}  // namespace zantiro
