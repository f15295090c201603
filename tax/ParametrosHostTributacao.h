#pragma once
// The host parameters and state switches that the tax engine reads, by name. (To be folded into
// the module's list of host parameters.)

namespace ParametrosHostTributacao {
// State of the logged branch.
inline constexpr int kUFFilialLogada = 22;
// Code of the logged branch.
inline constexpr int kFilialLogada = 89;
// "1": NFC-e and SAT items carry no ICMS (CFOP 5104).
inline constexpr int kZeraICMSNFCeSat = 260;
// State switch: the state demands the fiscal benefit code of the item.
inline constexpr int kEstadoExigeCodBeneficio = 20;
}  // namespace ParametrosHostTributacao
