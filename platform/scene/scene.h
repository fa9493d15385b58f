#pragma once
// Scene: one loaded tree of objects. The active scene owns its root objects; a scene load (at the end of
// the frame that asks for it) builds the next scene and replaces the active one whole.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform::scene {

class GameObject;

class Scene {
public:
    Scene(std::string name, std::string label);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The name (or key) it was loaded by; empty for the untitled scene a run starts with.
    const std::string& Name() const { return name; }
    /// The content label of a downloadable scene; empty for a built-in one.
    const std::string& Label() const { return label; }
    /// True while it is the active scene.
    bool IsLoaded() const { return loaded; }
    std::size_t RootCount() const { return roots.size(); }
    GameObject& GetRoot(std::size_t index) const { return *roots.at(index); }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class SceneWorld;
    friend class GameObject;

    std::string name;
    std::string label;
    std::vector<std::unique_ptr<GameObject>> roots;
    bool loaded = false;
};

}  // namespace platform::scene
