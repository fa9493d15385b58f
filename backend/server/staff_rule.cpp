/*
 * Decides from the project id and the address's domain whether an account is admitted.
 */
#include "backend/server/staff_rule.h"

namespace Ostrevan::Server {

bool IsStaffOnlyProject(std::string_view projectId) {
    return projectId == "ostre-van--development" || projectId == "ostre-van--staging";
}

bool AdmitsEmail(std::string_view projectId, std::string_view staffDomain, std::string_view email) {
    if (!IsStaffOnlyProject(projectId)) return true;
    const auto at = email.rfind('@');
    // Without an "@", `at + 1` would wrap to 0 and the whole text would be compared, so a bare
    // "ostrevan.example" would pass as staff.
    if (at == std::string_view::npos || staffDomain.empty()) return false;
    return email.substr(at + 1) == staffDomain;
}

}  // namespace Ostrevan::Server
