/*
 * Loads a rig description from JSON, checks it, and builds it as a tree of GameObjects with
 * coloured primitive shapes. Everything hangs on bone order: LoadAsset accepts a parent only if it
 * came earlier in the list, so BuildRig can create the bones in one forward pass. A bone's index
 * is the same in Rig::bones, in BuildRig's result and in RigInstance::_bones, which is how
 * RigInstance gets from a name to a live Transform. RigInstance::Build must run before its lookups
 * can find anything.
 */
#include "engine/animation/Rig.h"

#include "engine/core/Log.h"

namespace engine {

void RigPart::Reflect(FieldList<RigPart>& f) {
    f.Add("name", &RigPart::name)
        .Add("shape", &RigPart::shape)
        .Add("size", &RigPart::size)
        .Add("position", &RigPart::position)
        .Add("rotation", &RigPart::rotation)
        .Add("color", &RigPart::color)
        .Add("slot", &RigPart::slot)
        .Add("texture", &RigPart::texture);
}

// parentIndex is not listed because it is not read from JSON; LoadAsset derives it from the
// parent's name.
void RigBone::Reflect(FieldList<RigBone>& f) {
    f.Add("name", &RigBone::name)
        .Add("parent", &RigBone::parent)
        .Add("position", &RigBone::position)
        .Add("rotation", &RigBone::rotation)
        .Add("shape", &RigBone::shape)
        .Add("size", &RigBone::size)
        .Add("offset", &RigBone::offset)
        .Add("color", &RigBone::color)
        .Add("slot", &RigBone::slot)
        .Add("texture", &RigBone::texture)
        .Add("parts", &RigBone::parts);
}

void RigSlot::Reflect(FieldList<RigSlot>& f) {
    f.Add("name", &RigSlot::name).Add("color", &RigSlot::color).Add("texture", &RigSlot::texture);
}

void RigAttachment::Reflect(FieldList<RigAttachment>& f) { f.Add("name", &RigAttachment::name).Add("bone", &RigAttachment::bone); }

void RigSkin::Reflect(FieldList<RigSkin>& f) {
    f.Add("slot", &RigSkin::slot).Add("color", &RigSkin::color).Add("texture", &RigSkin::texture);
}

namespace {

// Holds the raw lists while loading, so that bones can be checked one at a time and moved into the
// Rig only once they pass.
struct RigFile {
    std::vector<RigBone> bones;
    std::vector<RigSlot> slots;
    std::vector<RigAttachment> attachments;
    static void Reflect(FieldList<RigFile>& f) {
        f.Add("bones", &RigFile::bones).Add("slots", &RigFile::slots).Add("attachments", &RigFile::attachments);
    }
};

// Only bones may have an empty shape, which makes them joints with nothing to draw; a part must
// name one. The parsed value is dropped, since BuildRig converts the string again.
void CheckShape(const std::string& shape, bool allowEmpty, LoadContext& ctx) {
    PrimitiveShape s;
    if ((allowEmpty && shape.empty()) || EnumFromString(shape, s)) return;
    PathScope p(ctx, "shape");
    ctx.Fail("unknown shape '" + shape + "' (Box, Sphere, Capsule, Cylinder" + (allowEmpty ? ", or empty for a joint)" : ")"));
}

// An empty slot means the shape uses none. The rig's slots must already be filled in when this is
// called.
void CheckSlot(const Rig& rig, const std::string& slot, LoadContext& ctx) {
    if (slot.empty() || rig.FindSlot(slot)) return;
    PathScope p(ctx, "slot");
    ctx.Fail("unknown slot '" + slot + "' (declare it under \"slots\")");
}

}  // namespace

// Linear search giving the bone's index, or -1. During loading it sees only the bones accepted so
// far, and LoadAsset depends on that.
int Rig::FindBone(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

// The result points into the slots vector, so it stays valid only while that vector is not
// changed.
const RigSlot* Rig::FindSlot(std::string_view name) const {
    for (const auto& s : slots)
        if (s.name == name) return &s;
    return nullptr;
}

// Goes from attachment name to bone name to bone. The first attachment with the name decides; null
// means either step found nothing.
const RigBone* Rig::Attachment(std::string_view name) const {
    for (const auto& a : attachments)
        if (a.name == name) {
            const int b = FindBone(a.bone);
            return b >= 0 ? &bones[static_cast<size_t>(b)] : nullptr;
        }
    return nullptr;
}

std::shared_ptr<Rig> Rig::LoadAsset(const Json& j, LoadContext& ctx) {
    RigFile file;
    ReadFields(FieldsOf<RigFile>(), &file, j, ctx, "rig");
    auto rig = std::make_shared<Rig>();
    // Slots go in before any bone is checked, because CheckSlot looks them up in the rig itself.
    rig->slots = std::move(file.slots);
    rig->attachments = std::move(file.attachments);
    {
        // This scope sits in its own block so that "slots" leaves the error path before the bones
        // are read.
        PathScope s(ctx, "slots");
        for (size_t i = 0; i < rig->slots.size(); ++i) {
            PathScope si(ctx, i);
            if (rig->slots[i].name.empty()) ctx.Fail("a slot needs a \"name\"");
            // Compares with earlier slots only, so the error is reported at the second of two
            // equal names.
            for (size_t k = 0; k < i; ++k)
                if (rig->slots[k].name == rig->slots[i].name) ctx.Fail("slot '" + rig->slots[i].name + "' is declared twice");
        }
    }
    PathScope bs(ctx, "bones");
    if (file.bones.empty()) ctx.Fail("a rig needs at least one bone");
    for (size_t i = 0; i < file.bones.size(); ++i) {
        PathScope bi(ctx, i);
        RigBone& b = file.bones[i];
        if (b.name.empty()) ctx.Fail("a bone needs a \"name\"");
        if (rig->FindBone(b.name) >= 0) ctx.Fail("bone '" + b.name + "' appears twice");
        if (!b.parent.empty()) {
            // The rig holds only earlier bones here, so a parent listed later, or a bone naming
            // itself, is unknown. With Hips first and Spine naming it as parent, Spine gets index
            // 0. This order also rules out cycles.
            b.parentIndex = rig->FindBone(b.parent);
            if (b.parentIndex < 0) {
                PathScope ps(ctx, "parent");
                ctx.Fail("unknown parent '" + b.parent + "' (a parent must come before its children)");
            }
        }
        CheckShape(b.shape, true, ctx);
        CheckSlot(*rig, b.slot, ctx);
        PathScope parts(ctx, "parts");
        for (size_t p = 0; p < b.parts.size(); ++p) {
            PathScope pi(ctx, p);
            CheckShape(b.parts[p].shape, false, ctx);
            CheckSlot(*rig, b.parts[p].slot, ctx);
        }
        // Moved last, since the checks above still read b. Each passing bone is appended in turn,
        // so its index in the rig equals its index in the file.
        rig->bones.push_back(std::move(b));
    }
    PathScope as(ctx, "attachments");
    for (size_t i = 0; i < rig->attachments.size(); ++i) {
        PathScope ai(ctx, i);
        if (rig->attachments[i].name.empty()) ctx.Fail("an attachment needs a \"name\"");
        // Runs after all bones are in, so attachments may name any of them.
        if (rig->FindBone(rig->attachments[i].bone) < 0) {
            PathScope b(ctx, "bone");
            ctx.Fail("unknown bone '" + rig->attachments[i].bone + "'");
        }
    }
    return rig;
}

std::shared_ptr<Rig> Rig::FromJson(const Json& j, const std::string& label) {
    LoadContext ctx(label);
    return LoadAsset(j, ctx);
}

namespace {

// Picks a colour and texture in layers, later ones winning: white with no texture, then the slot's
// defaults, then the skin, then the shape's own values. With a red slot, a blue skin entry for it
// and an own colour of alpha 0, the result is blue.
void Paint(MeshRenderer& mr, const Rig& rig, const std::vector<RigSkin>& skin, const Color& color, const std::string& slot,
           const std::string& texture) {
    mr.color = Color::White();
    mr.texture.clear();
    if (!slot.empty()) {
        if (const RigSlot* s = rig.FindSlot(slot)) {
            mr.color = s->color;
            mr.texture = s->texture;
        }
        // There is no early exit, so the last matching skin entry wins. It replaces both values,
        // so an empty skin texture clears the slot's one.
        for (const auto& k : skin)
            if (k.slot == slot) {
                mr.color = k.color;
                mr.texture = k.texture;
            }
    }
    // Alpha 0 means "no colour of its own", so a fully transparent override cannot be expressed
    // here.
    if (color.a > 0.0f) mr.color = color;
    if (!texture.empty()) mr.texture = texture;
}

}  // namespace

// Returns one object per bone, in bone order, so callers can index it with Rig::FindBone. Objects
// made for parts are left out of the list, as they would shift those indices.
std::vector<GameObject*> BuildRig(const Rig& rig, Transform& parent, const std::vector<RigSkin>& skin) {
    // An unknown skin slot is only logged; building goes on, and the entry has no effect on shapes
    // using declared slots.
    for (const auto& k : skin)
        if (!rig.FindSlot(k.slot))
            Log::Error("rig " + rig.resourcePath + ": skin names unknown slot '" + k.slot + "'; skipped");
    std::vector<GameObject*> objects;
    objects.reserve(rig.bones.size());
    Scene* scene = parent.gameObject().scene();
    for (const RigBone& b : rig.bones) {
        GameObject* go = GameObject::Create(b.name, scene);
        go->layer = parent.gameObject().layer;
        // Parents precede their children, so the parent's object already exists at this index. A
        // negative index hangs the bone directly under the given transform.
        Transform& under = b.parentIndex >= 0 ? objects[static_cast<size_t>(b.parentIndex)]->transform() : parent;
        go->transform().SetParent(&under, false);
        go->transform().SetLocalPositionAndRotation(b.position, b.rotation);
        if (!b.shape.empty()) {
            auto* mr = go->AddComponent<MeshRenderer>();
            EnumFromString(b.shape, mr->shape);
            mr->size = b.size;
            mr->offset = b.offset;
            Paint(*mr, rig, skin, b.color, b.slot, b.texture);
        }
        for (size_t p = 0; p < b.parts.size(); ++p) {
            const RigPart& part = b.parts[p];
            // Unnamed parts are named after their bone and position in the list, for example
            // "Hips_Part0" for the first part of Hips.
            GameObject* po = GameObject::Create(part.name.empty() ? b.name + "_Part" + std::to_string(p) : part.name, scene);
            po->layer = go->layer;
            // Parts are children of the bone's object, so they move with it when it is animated.
            po->transform().SetParent(&go->transform(), false);
            po->transform().SetLocalPositionAndRotation(part.position, part.rotation);
            auto* mr = po->AddComponent<MeshRenderer>();
            EnumFromString(part.shape, mr->shape);
            mr->size = part.size;
            Paint(*mr, rig, skin, part.color, part.slot, part.texture);
        }
        objects.push_back(go);
    }
    return objects;
}

// ---------------------------------------------------------------- RigInstance

void RigInstance::Reflect(FieldList<RigInstance>& f) { f.Add("rig", &RigInstance::rig).Add("skin", &RigInstance::skin); }

RUMBLE_REGISTER_COMPONENT(RigInstance);

void RigInstance::Build() {
    // Repeated calls do nothing. With no rig set, _built stays false, so a later call can still
    // build once one is assigned.
    if (_built || !rig) return;
    _built = true;
    // Lookups use this stored rig rather than the `rig` field, so its indices keep matching _bones
    // even if the field is changed after building.
    _rig = rig.ptr;
    for (GameObject* g : BuildRig(*_rig, transform(), skin)) _bones.emplace_back(g);
}

// Null before Build, for an unknown bone name, or when the bone's handle no longer yields an
// object, so callers must check the result.
Transform* RigInstance::Bone(std::string_view name) const {
    if (!_rig) return nullptr;
    const int i = _rig->FindBone(name);
    if (i < 0) return nullptr;
    GameObject* g = _bones[static_cast<size_t>(i)].get();
    return g ? &g->transform() : nullptr;
}

Transform* RigInstance::Attachment(std::string_view name) const {
    if (!_rig) return nullptr;
    const RigBone* b = _rig->Attachment(name);
    return b ? Bone(b->name) : nullptr;
}

// Reads the pose stored in the rig, not the live transform, so animation does not affect it. On
// false, both outputs are left untouched.
bool RigInstance::RestPose(std::string_view name, glm::vec3& position, glm::quat& rotation) const {
    if (!_rig) return false;
    const int i = _rig->FindBone(name);
    if (i < 0) return false;
    position = _rig->bones[static_cast<size_t>(i)].position;
    rotation = _rig->bones[static_cast<size_t>(i)].rotation;
    return true;
}

}  // namespace engine
