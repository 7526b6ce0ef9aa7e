// Maps component type names (as written in scene files) to factories and field setters.
//
//   registry.add<GameManager>("GameManager")
//       .field("width", &GameManager::width)
//       .field("playerController", &GameManager::playerController);   // Ref<PlayerController>
//
// Supported field types (FieldCodec): bool, int, float, double, std::string, enums (as int), Vec2,
// Vec3, Color, Quat (Euler degrees), Ref<SceneObject> and Ref<T> of a component (a path from the
// scene root, resolved after every object exists), Template (a template key), and std::vector of
// any of these. A wrong value type, an unknown field or a missing reference fails the load with
// a message naming the scene, object, component and field.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace zantiro {

class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a field setter may ask of the scene being loaded.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    [[noreturn]] virtual void fail(const std::string& why) const = 0;  // throws SceneError
    // Runs after every object of the scene exists (reference resolution).
    virtual void defer(std::function<void()> fn) = 0;
    virtual SceneObject* resolvePath(const std::string& path) const = 0;  // fails when missing
    virtual Template templateNamed(const std::string& key) const = 0;     // fails when missing
    virtual SceneObject& self() const = 0;
};

template <class T, class = void>
struct FieldCodec;

#define ZANTIRO_SCALAR_CODEC(Type, check, what)                                                \
    template <>                                                                                 \
    struct FieldCodec<Type> {                                                                   \
        static void read(const nlohmann::json& j, Type& out, FieldContext& ctx) {               \
            if (!(check)) ctx.fail("expected " what ", got " + std::string(j.type_name()));     \
            out = j.get<Type>();                                                                \
        }                                                                                       \
    };
ZANTIRO_SCALAR_CODEC(bool, j.is_boolean(), "a boolean")
ZANTIRO_SCALAR_CODEC(int, j.is_number_integer(), "an integer")
ZANTIRO_SCALAR_CODEC(float, j.is_number(), "a number")
ZANTIRO_SCALAR_CODEC(double, j.is_number(), "a number")
ZANTIRO_SCALAR_CODEC(std::string, j.is_string(), "a string")
#undef ZANTIRO_SCALAR_CODEC

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(const nlohmann::json& j, E& out, FieldContext& ctx) {
        if (!j.is_number_integer()) ctx.fail("expected an integer, got " + std::string(j.type_name()));
        out = static_cast<E>(j.get<int>());
    }
};

void readFloats(const nlohmann::json& j, float* out, size_t minCount, size_t maxCount, FieldContext& ctx);

template <>
struct FieldCodec<Vec2> {
    static void read(const nlohmann::json& j, Vec2& v, FieldContext& ctx) { readFloats(j, &v.x, 2, 2, ctx); }
};
template <>
struct FieldCodec<Vec3> {
    static void read(const nlohmann::json& j, Vec3& v, FieldContext& ctx) { readFloats(j, &v.x, 3, 3, ctx); }
};
template <>
struct FieldCodec<Color> {  // [r, g, b] or [r, g, b, a]
    static void read(const nlohmann::json& j, Color& c, FieldContext& ctx) {
        c.a = 1;
        readFloats(j, &c.r, 3, 4, ctx);
    }
};
template <>
struct FieldCodec<Quat> {  // Euler degrees
    static void read(const nlohmann::json& j, Quat& q, FieldContext& ctx) {
        Vec3 e;
        readFloats(j, &e.x, 3, 3, ctx);
        q = Quat::euler(e);
    }
};
template <>
struct FieldCodec<Template> {
    static void read(const nlohmann::json& j, Template& t, FieldContext& ctx) {
        if (!j.is_string()) ctx.fail("expected a template name, got " + std::string(j.type_name()));
        t = ctx.templateNamed(j.get<std::string>());
    }
};
template <>
struct FieldCodec<Ref<SceneObject>> {
    static void read(const nlohmann::json& j, Ref<SceneObject>& r, FieldContext& ctx) {
        if (j.is_null()) { r.reset(); return; }
        if (!j.is_string()) ctx.fail("expected an object path, got " + std::string(j.type_name()));
        std::string path = j.get<std::string>();
        ctx.defer([&r, path, &ctx] { r = Ref<SceneObject>(ctx.resolvePath(path)); });
    }
};
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void read(const nlohmann::json& j, Ref<T>& r, FieldContext& ctx) {
        if (j.is_null()) { r.reset(); return; }
        if (!j.is_string()) ctx.fail("expected an object path, got " + std::string(j.type_name()));
        std::string path = j.get<std::string>();
        ctx.defer([&r, path, &ctx] {
            SceneObject* o = ctx.resolvePath(path);
            T* c = o->GetComponent<T>();
            if (!c) ctx.fail("object '" + path + "' has no component of the required type");
            r = Ref<T>(c);
        });
    }
};
template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(const nlohmann::json& j, std::vector<T>& v, FieldContext& ctx) {
        if (!j.is_array()) ctx.fail("expected an array, got " + std::string(j.type_name()));
        v.clear();
        v.resize(j.size());  // sized first: deferred references point into stable elements
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::read(j[i], v[i], ctx);
    }
};

using FieldSetter = std::function<void(Component&, const nlohmann::json&, FieldContext&)>;

class ComponentRegistry {
public:
    struct TypeInfo {
        std::function<std::unique_ptr<Component>()> create;
        std::map<std::string, FieldSetter> fields;
    };

    template <class T>
    class Binder {
    public:
        Binder(TypeInfo& info) : info_(&info) {}
        // `B` is T or one of its bases, so inherited members bind too (&Label::color of a Graphic).
        template <class F, class B>
            requires std::is_base_of_v<B, T>
        Binder& field(const std::string& name, F B::*member) {
            info_->fields[name] = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                FieldCodec<F>::read(j, static_cast<T&>(c).*member, ctx);
            };
            return *this;
        }
        // A field with its own parsing (for values that are not a plain member).
        Binder& setter(const std::string& name, std::function<void(T&, const nlohmann::json&, FieldContext&)> fn) {
            info_->fields[name] = [fn](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                fn(static_cast<T&>(c), j, ctx);
            };
            return *this;
        }

    private:
        TypeInfo* info_;
    };

    template <class T>
    Binder<T> add(const std::string& typeName) {
        TypeInfo& info = types_[typeName];
        info.create = [] { return std::make_unique<T>(); };
        return Binder<T>(info);
    }
    const TypeInfo* find(const std::string& typeName) const {
        auto it = types_.find(typeName);
        return it == types_.end() ? nullptr : &it->second;
    }
    std::vector<std::string> typeNames() const;

private:
    std::map<std::string, TypeInfo> types_;
};

}  // namespace zantiro
