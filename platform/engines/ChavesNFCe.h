#pragma once
// The NFC-e engine's blocks that are an NF-e block with keys left out: the keys each leaves out.
// The engine reads its blocks by these lists and the NFC-e driver writes them by the same lists, so
// the two sides of the command text cannot drift apart.

namespace chaves_nfce {

inline constexpr const char* kDestinatarioFora[] = {"CNFe_IndIEDest"};

// The simplified-regime credit, deferral, interstate sharing, return and approximate-tax keys.
inline constexpr const char* kItemFora[] = {"CNFe_AliqCredSimples",
                                            "CNFe_VlrCredSimples",
                                            "CNFe_ValorICMSSemDiferimento",
                                            "CNFe_PercentualDiferimento",
                                            "CNFe_ValorICMSDiferido",
                                            "CNFe_ValorFCPDiferido",
                                            "CNFe_PercFCPDiferido",
                                            "CNFe_ValorFCPEfetivo",
                                            "CNFe_ValorICMSSubstituto",
                                            "CNFe_ValorICMSSTDesoneracao",
                                            "CNFe_MotivoDesoneracaoICMSST",
                                            "CNFe_PercentualDev",
                                            "CNFe_ValorIPIDev",
                                            "CNFe_ValorBCUFDest",
                                            "CNFe_ValorBCFCPUFDest",
                                            "CNFe_PercFCPUFDest",
                                            "CNFe_PercICMSUFDest",
                                            "CNFe_PercICMSInter",
                                            "CNFe_PercICMSInterPartilha",
                                            "CNFe_ValorFCPUFDest",
                                            "CNFe_ValorICMSUFDest",
                                            "CNFe_ValorICMSUFRemet",
                                            "CNFe_ValorTotalTributosItem"};

inline constexpr const char* kTotalFora[] = {"CNFe_ValorTotalTributos", "CNFe_ValorTotalFCPUFDest",
                                             "CNFe_ValorTotalICMSUFDest", "CNFe_ValorTotalICMSUFRemet"};

}  // namespace chaves_nfce
