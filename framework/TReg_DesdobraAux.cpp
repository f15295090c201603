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
    for (int i = 0; i < TReg_DesdobraAux::kQtdeCampos - 1; ++i) saida.Campos[i].clear();
    saida.Valor = Currency();
    saida.AlterouEntrega = 0;
    saida.ExibeModalidade = 0;
    saida.BloqueiaModalidade = 0;
    saida.LiberaLotesAntigos = 1;
    return saida;
}

QString Get_PaginaDesdobraAux(std::uint8_t opcao) {
    static const char* const kPaginas[] = {
        "",
        "TabLimiteCredito",
        "TabChequePre",
        "TabMsg",
        "TabMsg",
        "TabContinuo",
        "TabDependentes",
        "TabEntradaVenda",
        "TabMsg",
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
        "TabTeleEntrega",
        "TabVendaComSubsidio",
        "TabMsg",
        "TabCPF_CNPJ_Endereco_Cliente",
        "TabVendaComSubsidio",
        "tabNFCeHomologacaoModoEmissao",
        "tabNFCeHomologacaoDesdobravalor",
        "TabNFCeHomologacaoProdutos",
        "TabMsg",
        "tabEMailLinkPagamento",
        "TabDestinatario",
    };
    return opcao < std::size(kPaginas) ? QString::fromLatin1(kPaginas[opcao]) : QString();
}

void Posiciona_DesdobraAuxSobreLista(TReg_DesdobraAux& reg, int esquerdaForm, int esquerdaLista,
                                     int larguraLista) {
    reg.Left = esquerdaForm + esquerdaLista;
    reg.Width = larguraLista + 15;
    reg.Height = reg.Opcao == OpcaoDesdobraAux::Transportadora ? 430 : 340;
}

namespace AberturaDesdobraAux {
namespace {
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
    if (!abridor()) return false;
    abridor()(entrada, parametros, saida);
    return true;
}
}  // namespace AberturaDesdobraAux
