/*
 * Runs one falling-pile scene twice and demands bitwise equal results. Run builds bodies, steps
 * them 200 times and flattens each pose and contact count into a list of floats. The padding
 * blocks stay alive for the whole run, so objects land at other heap addresses and any order that
 * leaned on pointers would show up.
 */
#include <memory>

#include "PhysicsFixture.h"

using namespace engine;

namespace {

class DeterminismTest : public PhysicsTest {
protected:
    // A pile of boxes and balls dropped onto crates, pushed about, with contact events counted.
    static std::vector<float> Run(int padding) {
        std::vector<std::unique_ptr<int[]>> junk;  // moves the heap about between runs
        for (int i = 0; i < padding; ++i) junk.push_back(std::make_unique<int[]>(64 + 32 * i));
        Ground();
        std::vector<GameObject*> bodies;
        for (int i = 0; i < 12; ++i) {
            GameObject* g = Box("B", {0.3f * (i % 3), 1.0f + 0.9f * i, 0.2f * (i % 4)}, glm::vec3(0.5f), 1.0f + i % 3);
            g->transform().SetEulerAngles({10.0f * i, 7.0f * i, 3.0f * i});
            if (i % 2) {
                GameObject::Destroy(g->GetComponent<BoxCollider>());
                g->AddComponent<SphereCollider>()->SetRadius(0.3f);
            }
            g->AddComponent<ContactLog>();
            bodies.push_back(g);
        }
        Box("Crate", {0, 0.5f, 0}, glm::vec3(1.0f), 0.0f, "DestroyableObject");
        for (int s = 0; s < 200; ++s) {
            // The force lasts one step. Body 3 is a ball of mass 1 (1 + 3 % 3).
            if (s == 60) bodies[3]->GetComponent<Rigidbody>()->AddForce({0, 390, 130});
            Steps(1);
        }
        std::vector<float> out;
        for (GameObject* g : bodies) {
            const glm::vec3 p = g->transform().position();
            const glm::quat q = g->transform().rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
            out.push_back(static_cast<float>(g->GetComponent<ContactLog>()->entries.size()));
        }
        return out;
    }
};

TEST_F(DeterminismTest, TheSameSceneSimulatesBitForBitTheSame) {
    const std::vector<float> first = Run(0);
    FrameLoop::Reset();
    const std::vector<float> second = Run(9);
    ASSERT_EQ(first.size(), second.size());
    // Exact equality, with no tolerance. Each body fills eight slots, so value 27 is body 3, slot
    // 3: its q.w.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "value " << i;
}

}  // namespace
