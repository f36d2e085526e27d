#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "support/EngineTest.h"

/// Writes down every contact event its object receives, and can act on one.
class ContactLog : public engine::Component {
    RUMBLE_COMPONENT(ContactLog)
public:
    struct Entry {
        bool enter;
        std::string other;
        int layer;
        glm::vec3 relativeVelocity;
        glm::vec3 normal;
        engine::Component* collider;
    };
    std::vector<Entry> entries;
    glm::vec3 lastFixedVelocity{0.0f};
    std::function<void(const engine::Collision&)> onEnter, onExit;

    void FixedUpdate() override {
        if (auto* rb = GetComponent<engine::Rigidbody>()) lastFixedVelocity = rb->velocity();
    }
    void OnCollisionEnter(const engine::Collision& c) override {
        entries.push_back({true, c.gameObject->name, c.layer, c.relativeVelocity, c.normal, c.collider});
        if (onEnter) onEnter(c);
    }
    void OnCollisionExit(const engine::Collision& c) override {
        entries.push_back({false, c.gameObject->name, c.layer, c.relativeVelocity, c.normal, c.collider});
        if (onExit) onExit(c);
    }
    int Count(bool enter, const std::string& other = "") const {
        int n = 0;
        for (const auto& e : entries) n += e.enter == enter && (other.empty() || e.other == other) ? 1 : 0;
        return n;
    }
};

class PhysicsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Make the world now, so its matrix comes from the game's resources whatever a test does next.
        engine::Physics::GetLayerCollisionMask(0);
    }
    static int Layer(const char* name) { return engine::LayerMask::NameToLayer(name); }
    static uint32_t Mask(std::initializer_list<std::string_view> names) { return engine::LayerMask::GetMask(names); }

    /// Runs `n` frames of exactly one fixed step each.
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) engine::FrameLoop::RunFrame(engine::Time::fixedDeltaTime);
    }

    /// A 40 × 1 × 40 static slab on "Environment" whose top face is y = 0.
    static engine::GameObject* Ground(const std::string& name = "Ground") {
        engine::GameObject* g = engine::GameObject::Create(name);
        g->layer = Layer("Environment");
        g->transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
        return g;
    }

    /// A box; with a mass it gets a Rigidbody.
    static engine::GameObject* Box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f),
                                   float mass = 0.0f, const char* layer = "Default") {
        engine::GameObject* g = engine::GameObject::Create(name);
        g->layer = Layer(layer);
        g->transform().SetPosition(position);
        g->AddComponent<engine::BoxCollider>()->SetSize(size);
        if (mass > 0.0f) g->AddComponent<engine::Rigidbody>()->SetMass(mass);
        return g;
    }

    /// A fighter as the game builds one: mass 4, rotation locked, capsule 0.35 × 1.8 standing on its root.
    static engine::GameObject* Fighter(const std::string& name, glm::vec3 position, const char* layer) {
        engine::GameObject* g = engine::GameObject::Create(name);
        g->layer = Layer(layer);
        g->transform().SetPosition(position);
        auto* rb = g->AddComponent<engine::Rigidbody>();
        rb->SetMass(4.0f);
        rb->SetFreezeRotation(true);
        auto* cap = g->AddComponent<engine::CapsuleCollider>();
        cap->SetRadius(0.35f);
        cap->SetHeight(1.8f);
        cap->SetCenter({0, 0.9f, 0});
        return g;
    }
};
