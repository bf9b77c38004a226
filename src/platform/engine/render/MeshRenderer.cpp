/*
 * Flattens a renderer's procedural mesh into bare corner positions, turning unknown kinds away
 * before anything is built.
 */
#include "platform/engine/render/MeshRenderer.h"

#include "platform/engine/base/Log.h"
#include "platform/engine/object/SceneObject.h"
#include "platform/engine/render/ProceduralMesh.h"

namespace dune {

std::vector<Vec3> meshTriangles(const MeshRenderer& renderer) {
    if (!isMeshKind(renderer.mesh)) {
        // gameObject() is asked for a path only once object() shows there is one.
        std::string where = renderer.object() ? renderer.gameObject().path() : std::string("(no object)");
        Log::error("MeshRenderer on \"" + where + "\": unknown mesh \"" + renderer.mesh + "\"");
        return {};
    }
    MeshData m = buildProceduralMesh(renderer);
    std::vector<Vec3> out;
    out.reserve(m.vertices.size());
    for (auto& v : m.vertices) out.push_back(v.position);
    return out;
}

}  // namespace dune
