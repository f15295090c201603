#pragma once
// Host parameters read by the launcher, the supervisor release, the lookups and the master-data
// classes built beside them, by name.

namespace ParametroHost {
inline constexpr int kUsuarioLogado = 16;
inline constexpr int kFilialLogada = 89;
inline constexpr int kListaTiposControleLote = 172;
}  // namespace ParametroHost
