#pragma once
// Development and staging projects admit staff accounts only: an address whose domain (after its last
// "@") equals the staff domain exactly. Other projects admit everyone.

#include <string>
#include <string_view>

namespace Ostrevan::Server {

/// True for the development and staging project identifiers.
bool IsStaffOnlyProject(std::string_view projectId);
/// Whether the project admits the (normalised) e-mail.
bool AdmitsEmail(std::string_view projectId, std::string_view staffDomain, std::string_view email);

}  // namespace Ostrevan::Server
