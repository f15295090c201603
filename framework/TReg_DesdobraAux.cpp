/*
 * Prepares the input and output records of the complementary-information dialog, maps an option to
 * the page it opens, places the dialog over a list, and routes the opening through a registered
 * callback. Get_PaginaDesdobraAux chains the option-to-position table into the page-name list.
 * Abrir calls whatever Set_Abridor stored last, so registration must happen before any opening.
 */
#include "framework/TReg_DesdobraAux.h"

void Init_Reg_DesdobraAux(TReg_DesdobraAux& reg) {
    reg.Confirmado = 0;
    reg.Texto.clear();
    for (QString& c : reg.Campos) c.clear();
    reg.Valor = Currency();
    reg.AlterouEntrega = 0;
    reg.ModoTroco = 3;
    reg.TipoValorOperacao = 0;
    reg.Reservado = 0;
    reg.ChequeParcial = 0;
    reg.VendaLinkPagamento = 0;
}

TReg_DesdobraAux Inicia_RespostaDesdobraAux(const TReg_DesdobraAux& entrada) {
    TReg_DesdobraAux saida = entrada;
    saida.Confirmado = 0;
    saida.Texto.clear();
    // Stopping one short of kQtdeCampos leaves the last field as the caller sent it.
    for (int i = 0; i < TReg_DesdobraAux::kQtdeCampos - 1; ++i) saida.Campos[i].clear();
    saida.Valor = Currency();
    saida.AlterouEntrega = 0;
    saida.ExibeModalidade = 0;
    saida.BloqueiaModalidade = 0;
    saida.LiberaLotesAntigos = 1;
    return saida;
}

namespace {
// The dialog's pages in the order of its book (the first one also shows for option 0 and options
// above 31), and the page each option opens.
constexpr const char* kPaginas[] = {
    "TabTeleEntrega",
    "TabLimiteCredito",
    "TabChequePre",
    "TabMsg",
    "TabContinuo",
    "TabDependentes",
    "TabEntradaVenda",
    "TabMsgJuroVenda",
    "TabInfoLote",
    "TabFGCentralTE",
    "TabCPF_CNPJ_Cliente",
    "TabEndereco_Cliente",
    "TabChequeCPA",
    "TabTransportadora",
    "TabMultiplosLotes",
    "TabNFVinculada",
    "TabDesdobraValorVendaPBM",
    "TabGetCliente",
    "TabMotivoPerda",
    "TabVendaComSubsidio",
    "TabCPF_CNPJ_Endereco_Cliente",
    "tabNFCeHomologacaoModoEmissao",
    "tabNFCeHomologacaoDesdobravalor",
    "TabNFCeHomologacaoProdutos",
    "tabEMailLinkPagamento",
    "TabDestinatario",
};
// Ties the list to the header's count, so adding a page without updating kQtdePaginasDesdobraAux
// fails to compile.
static_assert(std::size(kPaginas) == kQtdePaginasDesdobraAux);
// Options 1 to 31, by position in kPaginas.
constexpr int kPaginaDaOpcao[] = {
    -1, 1,  2,  3,  3,  4, 5,  6, 3,  7,  8,  9,  10, 11, 12, 13,
    14, 15, 16, 17, 18, 0, 19, 3, 20, 19, 21, 22, 23, 3,  24, 25,
};
}  // namespace

int Get_IndicePaginaDesdobraAux(std::uint8_t opcao) {
    // The table has 32 entries, so options 0 to 31 index it and any larger option gives -1; entry
    // 0 is also -1. For example, option 15 reads 13, which Get_NomePaginaDesdobraAux turns into
    // TabTransportadora.
    return opcao < std::size(kPaginaDaOpcao) ? kPaginaDaOpcao[opcao] : -1;
}

QString Get_NomePaginaDesdobraAux(int indice) {
    return indice >= 0 && indice < kQtdePaginasDesdobraAux ? QString::fromLatin1(kPaginas[indice])
                                                           : QString();
}

QString Get_PaginaDesdobraAux(std::uint8_t opcao) {
    return Get_NomePaginaDesdobraAux(Get_IndicePaginaDesdobraAux(opcao));
}

void Posiciona_DesdobraAuxSobreLista(TReg_DesdobraAux& reg, int esquerdaForm, int esquerdaLista,
                                     int larguraLista) {
    reg.Left = esquerdaForm + esquerdaLista;
    reg.Width = larguraLista + 15;
    reg.Height = reg.Opcao == OpcaoDesdobraAux::Transportadora ? 430 : 340;
}

namespace AberturaDesdobraAux {
namespace {
// A function-local static is built on first use, so a registration made during another file's
// static initialisation still finds it.
Abridor& abridor() {
    static Abridor a;
    return a;
}
}  // namespace

void Set_Abridor(Abridor a) {
    abridor() = std::move(a);
}

bool Abrir(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
           TReg_DesdobraAux& saida) {
    // An empty std::function means nothing is registered, and saida is then left untouched.
    if (!abridor()) return false;
    abridor()(entrada, parametros, saida);
    return true;
}
}  // namespace AberturaDesdobraAux
