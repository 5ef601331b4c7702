#pragma once
// Making a Qt object whose constructor may fail halfway.

#include <new>
#include <utility>

// new T(args...), save that an object whose constructor throws
// (std::bad_alloc among others) is not freed. Qt's own frames unwind
// without their clean-up, so its parent's list of children, the
// application's list of widgets and the events posted to it still point at
// the half-made object; a parent deletes it with its other children, and
// one without a parent stays.
template <class T, class... Args>
T* NewQtObject(Args&&... args) {
    return ::new (::operator new(sizeof(T))) T(std::forward<Args>(args)...);
}
