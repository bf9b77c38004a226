#include "course/CourseComponents.h"

namespace dune {

void registerCourseComponents() {}

}  // namespace dune
