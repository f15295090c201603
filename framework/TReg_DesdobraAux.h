#pragma once
// The record exchanged with the complementary-information dialog: the caller fills an input record
// with the page (option), the dialog's placement and the values to show; the dialog answers in an
// output record of the same type. Copying the record copies its texts.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <iterator>

#include "framework/Currency.h"

struct TReg_DesdobraAux {
    static constexpr int kQtdeCampos = 16;
    static constexpr int kTamanhoCampo = 255;  // each of Campos holds at most this many characters

    std::uint8_t Opcao = 0;  // page of the dialog, 1 to 31
    std::int32_t Left = 0;   // left and top both 0 centre the dialog on the screen
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Top = 0;
    std::uint8_t Confirmado = 0;  // output: 1 when the user confirmed the page
    QString Texto;  // input: the value the page starts from; output: the page's main result (no limit)
    std::array<QString, kQtdeCampos> Campos;  // page-specific inputs and results
    Currency Valor;                           // page-specific amount (a cheque's or payment's value)
    // The three page-specific result flags.
    std::uint8_t AlterouEntrega = 0;  // the home-delivery page changed its data
    std::uint8_t ExibeModalidade = 0;
    std::uint8_t BloqueiaModalidade = 0;
    std::uint8_t ModoTroco = 0;          // below 3 the down-payment page offers the change amount
    std::int32_t TipoValorOperacao = 0;  // 0 none, 1 credit remainder, 2 typed cheque, 3 card remainder
    std::uint8_t Reservado = 0;
    std::uint8_t ChequeParcial = 0;
    std::uint8_t LiberaLotesAntigos = 0;  // preset 1 on output (the record is ready)
    std::uint8_t VendaLinkPagamento = 0;  // caller flag: copied into the dialog before it is shown

    bool operator==(const TReg_DesdobraAux&) const = default;
};

// Options the module's own screens open.
namespace OpcaoDesdobraAux {
constexpr std::uint8_t Mensagem = 8;         // product search: the text in Texto as a message
constexpr std::uint8_t Transportadora = 15;  // carrier data text in and out
constexpr std::uint8_t NFVinculada = 17;     // referenced documents
constexpr std::uint8_t MotivoPerda = 20;     // loss reason code out in Texto
}  // namespace OpcaoDesdobraAux

// Prepares a record before the caller fills it: Confirmado 0, Texto and every Campos empty, Valor 0,
// AlterouEntrega 0, ModoTroco 3, TipoValorOperacao 0, Reservado, ChequeParcial and
// VendaLinkPagamento 0. Opcao, the placement, ExibeModalidade, BloqueiaModalidade and
// LiberaLotesAntigos are left as they are.
void Init_Reg_DesdobraAux(TReg_DesdobraAux& reg);

// The output record as a call starts it: a copy of the input with Confirmado 0, Texto empty,
// Campos[0] to Campos[14] empty (Campos[15] keeps its input), Valor 0, the three result flags 0 and
// LiberaLotesAntigos 1.
TReg_DesdobraAux Inicia_RespostaDesdobraAux(const TReg_DesdobraAux& entrada);

// The dialog's pages, kept in one list in the order of its book. The page an option opens, by its
// position in that list (-1 for an option outside 1 to 31, which stays on the first page), and a
// page's name by its position ("" outside the list).
constexpr int kQtdePaginasDesdobraAux = 26;
int Get_IndicePaginaDesdobraAux(std::uint8_t opcao);
QString Get_NomePaginaDesdobraAux(int indice);
// Name of the dialog page an option opens ("TabTransportadora" for 15); empty for an option outside
// 1 to 31.
QString Get_PaginaDesdobraAux(std::uint8_t opcao);

// The transfer screen places the dialog over its item list: left at the form's left plus the list's
// left, the list's width plus 15, height 430 for the carrier page and 340 for the others.
void Posiciona_DesdobraAuxSobreLista(TReg_DesdobraAux& reg, int esquerdaForm, int esquerdaLista,
                                     int larguraLista);

struct TReg_ParametrosModulo;

// The dialog itself stands above the subsystems that open it (the product search opens its
// message page): it registers itself here when the module is loaded.
namespace AberturaDesdobraAux {
using Abridor = std::function<void(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
                                   TReg_DesdobraAux& saida)>;
void Set_Abridor(Abridor abridor);
// Opens the dialog; false when none is registered.
bool Abrir(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros, TReg_DesdobraAux& saida);
}  // namespace AberturaDesdobraAux
