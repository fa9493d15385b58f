#pragma once
// Material: how a graphic is drawn: a shader name and named float properties ("_RotationSpeed").
// Materials are shared: graphics hold them by shared pointer, and a graphic that needs its own settings
// takes a copy (std::make_shared<Material>(*graphic.GetMaterial())) and sets it back.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ui {

class Material {
public:
    explicit Material(std::string shader = "UI/Default", std::string name = "Default UI Material")
        : shader(std::move(shader)), name(std::move(name)) {}

    const std::string& Shader() const { return shader; }
    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    void SetFloat(std::string_view property, float value) {
        floats.insert_or_assign(std::string(property), value);
    }
    /// The property's value, or 0 when the material has none.
    float GetFloat(std::string_view property) const;
    bool HasProperty(std::string_view property) const { return floats.find(property) != floats.end(); }

private:
    std::string shader;
    std::string name;
    std::map<std::string, float, std::less<>> floats;
};

}  // namespace platform::ui
