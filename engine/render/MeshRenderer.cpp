/*
 * Lists every data field of the mesh component by name for reflection and registers the type. The
 * shape is an enum, whose value names come from the RUMBLE_ENUM table in the header.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

void MeshRenderer::Reflect(FieldList<MeshRenderer>& f) {
    f.Add("shape", &MeshRenderer::shape)
        .Add("size", &MeshRenderer::size)
        .Add("offset", &MeshRenderer::offset)
        .Add("color", &MeshRenderer::color)
        .Add("texture", &MeshRenderer::texture)
        .Add("textureScale", &MeshRenderer::textureScale)
        .Add("emission", &MeshRenderer::emission)
        .Add("castShadow", &MeshRenderer::castShadow)
        .Add("visible", &MeshRenderer::visible)
        .Add("material", &MeshRenderer::material);
}

RUMBLE_REGISTER_COMPONENT(MeshRenderer);

}  // namespace engine
