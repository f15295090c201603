#pragma once
// The tax regime of a branch, one enumeration for the three ways the tables code it:
// scfemp.scf_enquadramento (0 Simples Nacional, 1 to 4 the other regimes), parregrauf
// (0 normal, 1 Simples Nacional) and the state rule in memory (1 normal, 2 Simples Nacional).
// A code that none of them defines is an error, never a silent Simples Nacional.

#include <QString>
#include <cstdint>

enum class TEnquadramento : std::uint8_t {
    SimplesNacional,  // scfemp 0
    LucroPresumido,   // scfemp 1
    LucroReal,        // scfemp 2
    LucroReal3,       // scfemp 3: real profit, as 2 for PIS/COFINS
    Enquadramento4,   // scfemp 4: normal for ICMS, but like Simples for PIS/COFINS and the exclusion
};

// scfemp.scf_enquadramento; raises Exception naming the branch for any other number.
TEnquadramento Enquadramento_DeSCFEMP(int gravado, const QString& filial = QString());
int Enquadramento_ParaSCFEMP(TEnquadramento e);

// ICMS is computed under the normal regime for every code but Simples Nacional.
inline bool Enquadramento_ICMSNormal(TEnquadramento e) {
    return e != TEnquadramento::SimplesNacional;
}
// PIS/COFINS and the exclusion of ICMS from their base treat code 4 like Simples Nacional.
inline bool Enquadramento_PISCOFINSCumulativoSimples(TEnquadramento e) {
    return e == TEnquadramento::SimplesNacional || e == TEnquadramento::Enquadramento4;
}

// parregrauf.pruf_enquadramento: 0 normal, 1 Simples Nacional.
int Enquadramento_ParaParRegraUF(TEnquadramento e);
// The state rule in memory (TRegraUF::GetEnquadramento): 1 normal, 2 Simples Nacional.
std::uint8_t Enquadramento_ParaRegraUF(TEnquadramento e);
