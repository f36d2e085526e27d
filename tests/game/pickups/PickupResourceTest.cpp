/*
 * Spawns each pickup prefab by path, checks its layer and components, then runs both together for
 * some frames and expects an empty log.
 */
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Prefab.h"
#include "game/level/Banana.h"
#include "game/level/Orange.h"
#include "support/EngineTest.h"

namespace {

class PickupResourceTest : public EngineTest {};

// The director and the props build their pickups from these two resources.
TEST_F(PickupResourceTest, OrangeAndBananaBuildAsVisibleItemsWithBodies) {
    // Declared before the first spawn so it also catches messages from loading; the last check
    // reads the same capture.
    engine::LogCapture log;
    for (const char* path : {"Orange", "Banana"}) {
        SCOPED_TRACE(path);
        engine::GameObject* go = engine::Instantiate(path, glm::vec3(0.0f));
        // Stops the test here, since the checks below dereference the pointer.
        ASSERT_TRUE(go) << (log.Lines().empty() ? "" : log.Lines()[0].text);
        EXPECT_EQ(go->layer, engine::LayerMask::NameToLayer("Item"));
        EXPECT_TRUE(go->GetComponent<engine::Rigidbody>());
        EXPECT_TRUE(go->GetComponent<engine::Collider>());
        EXPECT_FALSE(go->GetComponentsInChildren<engine::MeshRenderer>().empty());
    }
    EXPECT_TRUE(engine::GameObject::FindObjectOfType<game::Orange>());
    EXPECT_TRUE(engine::GameObject::FindObjectOfType<game::Banana>());
    Frames(30);  // they fall and settle without errors
    // A line of any level fails this. Indexing the first line is fine because the message is
    // evaluated only on failure, when one exists.
    EXPECT_EQ(log.Lines().size(), 0u) << log.Lines()[0].text;
}

}  // namespace
