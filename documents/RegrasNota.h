#pragma once
// Note type, series and CFOP rules of the screen, and its small rules that need no window: what
// note types an operation offers and which one is chosen, the CFOP kind of an operation, the
// entry CFOP of an exit CFOP, when the series come from the branch, the use-and-consumption CFOP
// rule, the losses destination, fixed-asset grouping and the cost-basis hint.

#include <QList>
#include <QString>
#include <cstdint>

namespace RegrasNota {

enum TipoNota : int { M1 = 0, D1 = 1, NFe = 2, NFCe = 3, SAT = 4 };
constexpr int kQtdeTiposNota = 5;
inline constexpr int kLimiteItensPapel = 50;

// "M1", "D1", "NF-e", "NFC-e", "S@T"; "" outside.
QString Texto_TipoNota(int tipo);
// The note type of a text; 0 when the text is none of the five.
int Get_IndexTipoNota(const QString& texto);

// NF-e mode: the branch works in NF-e (environment outcome 2) or the operation is the NF-e test.
bool Modo_NFe(int ambienteTrabalhoNFe, int operacao);
// Note types offered for the operation, in code order.
QList<int> TiposNota_Oferecidos(int operacao, bool modoNFe, bool suprimeD1);
// The type selected by default among those offered (the last of D1, M1 by parameter 44, NF-e,
// NFC-e, S@T that is offered); -1 when none is offered.
int TipoNota_Padrao(const QList<int>& oferecidos, bool parametro44);
// The note is issued as NF-e: type "NF-e", or "M1" on a model-1 series marked for NF-e
// homologation (`serieHomologacaoNFe`, read only for "M1").
bool isTipoNota_NFe(int tipo, bool serieHomologacaoNFe);
// "NFC-e" counts only on the NFC-e homologation.
bool isTipoNota_NFCe(int tipo, int operacao);
// Paper and consumer notes hold at most 50 items.
bool Excede_LimiteItens(int tipo, int qtdeItens);

// CFOP kind of the operation; status "" or the refusal text.
void Get_TipoCFOP_ByFinalidade(int operacao, bool mesmoEstado, std::uint8_t& tipo, QString& status);
// 5152 -> 1152 in the same state, 6152 -> 2152 across states.
int Get_CFOPEntrada_ByCFOPSaida(int cfopSaida, bool mesmoEstado);
// The use-and-consumption rule of an item's CFOP: "" or the refusal text.
QString Validar_CFOPUsoConsumo(int cfop, int grupoPrincipal, int operacao);

// Whether the series come from the branch; otherwise the single entry "Padrão".
bool Series_DaFilial(bool serieNaChave, int tipoNota, int operacao);
// Key prefix of the note type's series ("NFMODUN_S", "NFE_S", "NFCE_S"); "" for types without.
QString Prefixo_Serie(int tipoNota);
// "--" shows as "Padrão" and back.
QString Serie_ParaTela(const QString& serie);
QString Serie_DaTela(const QString& texto);
inline const QString kSeriePadrao = QStringLiteral("Padrão");

// Losses notes go to the branch itself: the digits of both CNPJs must agree. "" or the text.
QString Validar_DestinoPerdas(int operacao, const QString& cnpjFornecedor, const QString& cnpjProprio);
// Fixed assets (product type 15) never mix with other groups. "" or the text.
QString Validar_GrupoImobilizado(const QList<int>& tiposNaLista, int tipoNovo);
// Host parameter 66: 1 yes, 0 no, -1 asks the branch parameters; anything else no.
enum class GrupoPrincipal { Sim, Nao, PerguntarFilial };
GrupoPrincipal Decide_ParametroGrupoPrincipal(const QString& parametro66);

// "Custo Médio", "Preço de Custo", "Custo Contábil", "Custo Médio Contábil".
QString Nome_BaseCusto(int base);
// Hint of the cost-basis icon; "" when the icon is hidden for the operation.
QString Hint_CustoTransferencia(int operacao, int baseTransferencia, int basePerdas);
// Caption of the total-copies label.
QString Texto_ViasTotal(bool rotuloVisivel, int vias);

}  // namespace RegrasNota
