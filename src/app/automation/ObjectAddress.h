#pragma once
// How automation commands name scene objects and components without knowing the scene files:
// "ref" (Class.member: what a component's reference field is wired to), "name" (name or slash
// path), "tag", "layer", "component" (the object carrying the first component of that type).
// Lookups throw CommandError naming what could not be found.
#include <string>
#include <string_view>

#include "app/automation/CommandTable.h"

namespace dune {

// The live component of the registered type: the first whose object is active in the
// hierarchy, else the first. Null when there is none.
Component* findComponentOfType(Engine& engine, std::string_view typeName);
// Same, throwing CommandError when there is none.
Component& componentOfType(Engine& engine, const std::string& typeName);
// "Class.member": the object (or template) that member of the first Class component is wired to.
SceneObject& objectOfRef(Engine& engine, const std::string& ref);
// The object named by whichever of ref, name, tag, layer, component the command carries.
SceneObject& addressedObject(Engine& engine, const Json& cmd);
// A template named by a ref ("Class.member") or by its own name.
SceneObject& addressedTemplate(Engine& engine, const std::string& refOrName);

// Typed field access with messages that name the command's field.
const Json& requireField(const Json& cmd, const char* field);
std::string stringField(const Json& cmd, const char* field);
bool boolField(const Json& cmd, const char* field);
double numberField(const Json& cmd, const char* field);
// A number that fits a float (a position, a slider value, a tilt).
float floatField(const Json& cmd, const char* field);
int intField(const Json& cmd, const char* field);

}  // namespace dune
