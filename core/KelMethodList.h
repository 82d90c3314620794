// Method references (an object together with one of its parameterless
// operations) and ordered lists of them, used for idle and language-change
// handlers.
#pragma once

#include <cstddef>
#include <vector>

class TKelMethod {
public:
    // TKelMethod::Of<&TMyForm::Localize>(this)
    template <auto Member, class T> static TKelMethod Of(T* object) {
        return TKelMethod(object, [](void* o) { (static_cast<T*>(o)->*Member)(); });
    }

    void operator()() const { Thunk(Object); }

    // Two references are equal when both the object and the operation match.
    bool operator==(const TKelMethod&) const = default;

private:
    using TThunk = void (*)(void*);
    TKelMethod(void* object, TThunk thunk) : Object(object), Thunk(thunk) {}

    void* Object;
    TThunk Thunk;
};

class TKelMethodList {
public:
    // Appends a copy; duplicates are allowed and each is called.
    void Add(const TKelMethod& method) { Methods.push_back(method); }
    // Deletes the last entry equal to method; its former index, or -1.
    int Remove(const TKelMethod& method);
    const TKelMethod& Get(int index) const { return Methods.at(static_cast<size_t>(index)); }
    int Count() const { return static_cast<int>(Methods.size()); }
    // Calls every entry from the first to the last. An entry removed by a
    // handler during the call is not called afterwards.
    void Call() const;

private:
    std::vector<TKelMethod> Methods;
};
