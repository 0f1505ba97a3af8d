// The solid-modelling kernel Fennick: result codes, memory, arrays, attributes and the root classes.
//
// Unlike the host, the kernel is a C++ library and is imported by name. None of its operations throws,
// except allocation with `new (context)`. Lengths are in model units, angles in degrees unless stated.
#pragma once

#include "host/space.h"

#include <cstddef>
#include <memory>
#include <vector>

#if !defined(_WIN32)
#define FENNICK_API __attribute__((visibility("default")))
#elif defined(Fennick_EXPORTS)
#define FENNICK_API __declspec(dllexport)
#else
#define FENNICK_API __declspec(dllimport)
#endif

enum FkStatus : int {
    FK_SUCCESS = 1000,
    FK_FAILURE = 1001,
    FK_BAD_REQUEST = 1003,
    FK_NOTHING_MADE = 1006,
    FK_ZERO_VECTOR = 1007,
};

enum FkType : int {
    FK_TYPE_LINE = 14010,
    FK_TYPE_BSPLINE_CURVE = 14033,
    FK_TYPE_BSPLINE_SURFACE = 15033,
    FK_TYPE_FACE = 16002,
    FK_TYPE_EDGE = 16003,
    FK_TYPE_VERTEX = 16004,
    FK_TYPE_BREP = 16011,
    FK_TYPE_POLY_BREP = 18001,
    FK_TYPE_POLY_FACE = 18002,
};

using FkVector3d = Vec3;

// Reports an error. It is recorded and never stops the program.
FENNICK_API void fkos_ErrorMessage(int code, const char* text = nullptr);

// Frees a block that `new (context)` allocated, after its destructor has run. Null is allowed.
FENNICK_API void fkos_Free(void* block);

// The pool that kernel objects are made in. Destroying it while some are left reports FK_FAILURE.
class FENNICK_API FkContext {
public:
    // The sizes are hints for pools that grow in steps; any values will do.
    FkContext(int poolSize, int curveCacheSize, int surfaceCacheSize, int brepCacheSize);
    FkContext(const FkContext&) = delete;
    FkContext& operator=(const FkContext&) = delete;
    virtual ~FkContext();

private:
    friend class FkBlock;
    std::shared_ptr<std::size_t> blockCount;
};

// Base of whatever is made with `new (context) T(...)` and destroyed with `delete` (so std::unique_ptr
// can own it). Such objects may also live on the stack or inside another object.
class FENNICK_API FkBlock {
public:
    static void* operator new(std::size_t size, FkContext& context);
    static void operator delete(void* block) { fkos_Free(block); }
    static void operator delete(void* block, FkContext&) { fkos_Free(block); }
};

// The kernel's array. It never owns what its elements point to.
template <class T>
class FkTA : public std::vector<T>, public FkBlock {
public:
    using std::vector<T>::vector;
};

class FENNICK_API FkObject : public FkBlock {
public:
    virtual ~FkObject();
    virtual FkType GetType() const = 0;
    bool IsKindOf(int type) const { return GetType() == type; }
};

// A value attached to kernel objects. Any number of them may share one; the last to let go deletes it.
// An attribute that was never added to an object is its maker's to delete.
class FENNICK_API FkAttribute : public FkBlock {
public:
    // The only behaviour: copies and pieces of an object share its attribute.
    static constexpr int kShared = 0;

    FkAttribute(const FkAttribute&) = delete;
    FkAttribute& operator=(const FkAttribute&) = delete;
    virtual ~FkAttribute();

protected:
    FkAttribute(int attributeId, int behaviour);

private:
    friend class FkAObject;
    int id;
    std::size_t holders = 0;
};

// The id of the FkVector3dAttribute that holds red, green and blue, each from 0 to 1.
constexpr int FK_COLOR_ATTRIBUTE = 100;

class FENNICK_API FkVector3dAttribute final : public FkAttribute {
public:
    FkVector3dAttribute(int attributeId, const FkVector3d& initial, int behaviour = kShared);
    ~FkVector3dAttribute() override;
    const FkVector3d& GetValue() const { return value; }
    void SetValue(const FkVector3d& newValue) { value = newValue; }

private:
    FkVector3d value;
};

// An object that carries attributes.
class FENNICK_API FkAObject : public FkObject {
public:
    FkAObject();
    FkAObject(const FkAObject& other);
    FkAObject& operator=(const FkAObject&) = delete;
    ~FkAObject() override;

    // Takes a share in an attribute made with `new (context)`. It replaces any other of the same id.
    void AddAttribute(FkAttribute* attribute);
    // The attribute with this id, or null.
    FkAttribute* FindAttribute(int id) const;

private:
    static void release(FkAttribute* attribute);
    std::vector<FkAttribute*> attributes;
};

// Installs the procedure that long computations call with their progress in percent; it cancels them by
// answering nonzero. Null removes it.
FENNICK_API void fq_SetThermometerCallBack(int (*procedure)(int percent));
