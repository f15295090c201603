#include "documents/OperacoesNota.h"

#include "framework/UtilDLL_Texto.h"
#include "products/uClass_Produto.h"
#include "products/uClass_Psicotropico.h"

namespace OperacoesNota {
namespace {

constexpr SN S = SN::Sim, N = SN::Nao;
namespace E = OperacaoEstoque;

// clang-format off
const TDescritor kTabela[kQtdeOperacoes] = {
    {.operacao = Transferencia, .texto = "Transferência de Mercadorias", .caption = "Transferência de Mercadoria",
     .oferta = Oferta::Sempre, .pagina = 0, .familia = Familia::Transferencia,
     .transferencia = S, .saida = S, .homologacao = N, .serie = "", .notas = Notas::M1NFeD1, .seriesDaFilial = S,
     .linhaCheckBox = S, .naoMovEstoque = NaoMov::Nunca, .descontoLiquido = N, .entrega = S, .cfopItem = N,
     .foco = FocoTroca::Filial, .pergunta = N, .imprime = S, .planoContas = 5,
     .tipoTransf = GrupoTransf::Transferencia, .estoque = E::Transferencia, .psico = SinalPsi::Transferencia,
     .cfopMesmoEstado = 6, .cfopOutroEstado = 8, .rotuloQuantidade = "Quantidade a Transferir: "},
    {.operacao = SaidasNaoEspecificadas, .texto = "Saídas Não Especificadas", .caption = "Saídas Não Especificadas",
     .oferta = Oferta::Sempre, .pagina = 0, .familia = Familia::Transferencia,
     .transferencia = N, .saida = S, .homologacao = N, .serie = "", .notas = Notas::M1NFe, .seriesDaFilial = S,
     .linhaCheckBox = S, .naoMovEstoque = NaoMov::Sempre, .descontoLiquido = N, .entrega = S, .cfopItem = N,
     .foco = FocoTroca::Parte, .pergunta = S, .imprime = S, .planoContas = kNenhum,
     .tipoTransf = GrupoTransf::OutrasSaidas, .estoque = E::AjusteSaida, .psico = SinalPsi::Saida,
     .cfopMesmoEstado = 15, .cfopOutroEstado = 16, .rotuloQuantidade = "Quantidade de Saída: "},
    {.operacao = SaidasPerdas, .texto = "Saídas por Perdas", .caption = "Saída por Perdas",
     .oferta = Oferta::Sempre, .pagina = 1, .familia = Familia::Compra,
     .transferencia = N, .saida = S, .homologacao = N, .serie = "", .notas = Notas::M1NFe, .seriesDaFilial = S,
     .linhaCheckBox = S, .naoMovEstoque = NaoMov::Nunca, .descontoLiquido = N, .entrega = N, .cfopItem = N,
     .foco = FocoTroca::Opcao, .pergunta = S, .imprime = S, .planoContas = 6,
     .tipoTransf = GrupoTransf::Nenhum, .estoque = E::Perdas, .psico = SinalPsi::Perda,
     .cfopMesmoEstado = 14, .cfopOutroEstado = 14, .rotuloQuantidade = "Quantidade de Perda: "},
    {.operacao = SaidasFidelidade, .texto = "Saídas (Sistema de Fidelidade)", .caption = "Saída (Sistema Fidelidade)",
     .oferta = Oferta::Sempre, .pagina = 0, .familia = Familia::Transferencia,
     .transferencia = N, .saida = S, .homologacao = N, .serie = "", .notas = Notas::M1NFe, .seriesDaFilial = S,
     .linhaCheckBox = N, .naoMovEstoque = NaoMov::Nunca, .descontoLiquido = N, .entrega = S, .cfopItem = N,
     .foco = FocoTroca::Parte, .pergunta = S, .imprime = S, .planoContas = 7,
     .tipoTransf = GrupoTransf::Fidelidade, .estoque = E::PremiacaoFidelidade, .psico = kNenhum,
     .cfopMesmoEstado = 24, .cfopOutroEstado = 25, .rotuloQuantidade = "Quantidade de Saída: "},
    {.operacao = TransferenciaImobilizado, .texto = "Transferência Imobilizado", .caption = "Transferência de Imobilizado",
     .oferta = Oferta::Sempre, .pagina = 0, .familia = Familia::Transferencia,
     .transferencia = S, .saida = S, .homologacao = N, .serie = "", .notas = Notas::M1NFeD1, .seriesDaFilial = S,
     .linhaCheckBox = N, .naoMovEstoque = NaoMov::Nunca, .descontoLiquido = N, .entrega = S, .cfopItem = N,
     .foco = FocoTroca::Filial, .pergunta = S, .imprime = S, .planoContas = 5,
     .tipoTransf = GrupoTransf::Transferencia, .estoque = E::Transferencia, .psico = SinalPsi::Transferencia,
     .cfopMesmoEstado = 6, .cfopOutroEstado = 8, .rotuloQuantidade = "Quantidade a Transferir: "},
    {.operacao = NotaConvenio, .texto = "Nota Convênio", .caption = "Nota para Convênio",
     .oferta = Oferta::ModoConvenio, .pagina = 3, .familia = Familia::Venda,
     .transferencia = N, .saida = N, .homologacao = N, .serie = "", .notas = Notas::M1NFe, .seriesDaFilial = S,
     .linhaCheckBox = N, .naoMovEstoque = NaoMov::Nunca, .descontoLiquido = S, .entrega = N, .cfopItem = N,
     .foco = FocoTroca::Opcao, .pergunta = S, .imprime = S, .planoContas = 0,
     .tipoTransf = GrupoTransf::Nenhum, .estoque = kNenhum, .psico = kNenhum,
     .cfopMesmoEstado = 22, .cfopOutroEstado = 23, .rotuloQuantidade = ""},
    {.operacao = RetornoCliente, .texto = "Retorno Cliente", .caption = "Retorno Cliente",
     .oferta = Oferta::Sempre, .pagina = 0, .familia = Familia::Venda,
     .transferencia = N, .saida = N, .homologacao = N, .serie = "", .notas = Notas::M1NFe, .seriesDaFilial = S,
     .linhaCheckBox = N, .naoMovEstoque = NaoMov::RetornoSemVenda, .descontoLiquido = S, .entrega = N, .cfopItem = S,
     .foco = FocoTroca::Opcao, .pergunta = S, .imprime = S, .planoContas = 29,
     .tipoTransf = GrupoTransf::Nenhum, .estoque = E::DevolucaoVista, .psico = SinalPsi::Entrada,
     .cfopMesmoEstado = 26, .cfopOutroEstado = 27, .rotuloQuantidade = ""},
    {.operacao = SaidaUsoConsumo, .texto = "Saída (Uso e Consumo)", .caption = "Saída (Uso e Consumo)",
     .oferta = Oferta::Sempre, .pagina = 0, .familia = Familia::Transferencia,
     .transferencia = N, .saida = N, .homologacao = N, .serie = "", .notas = Notas::M1NFe, .seriesDaFilial = N,
     .linhaCheckBox = N, .naoMovEstoque = NaoMov::Nunca, .descontoLiquido = N, .entrega = N, .cfopItem = N,
     .foco = FocoTroca::Opcao, .pergunta = S, .imprime = N, .planoContas = kNenhum,
     .tipoTransf = GrupoTransf::Nenhum, .estoque = E::UsoInterno, .psico = kNenhum,
     .cfopMesmoEstado = kNenhum, .cfopOutroEstado = kNenhum, .rotuloQuantidade = ""},
    {.operacao = SaidasPerdasVcto, .texto = "Saídas Perdas/Vcto (RICMS-SP)", .caption = "",
     .oferta = Oferta::Nunca, .pagina = 0, .familia = Familia::Transferencia,
     .transferencia = N, .saida = N, .homologacao = N, .serie = "", .notas = Notas::M1NFe, .seriesDaFilial = S,
     .linhaCheckBox = N, .naoMovEstoque = NaoMov::Nunca, .descontoLiquido = N, .entrega = N, .cfopItem = N,
     .foco = FocoTroca::Opcao, .pergunta = S, .imprime = N, .planoContas = kNenhum,
     .tipoTransf = GrupoTransf::Nenhum, .estoque = E::Perdas, .psico = kNenhum,
     .cfopMesmoEstado = kNenhum, .cfopOutroEstado = kNenhum, .rotuloQuantidade = ""},
    // The homologations are test documents: they move no stock.
    {.operacao = HomologacaoNFe, .texto = "Homologação NF-e", .caption = "Homologação NF-e",
     .oferta = Oferta::ConfigNFe, .pagina = 0, .familia = Familia::Venda,
     .transferencia = N, .saida = N, .homologacao = S, .serie = "1", .notas = Notas::NFe, .seriesDaFilial = N,
     .linhaCheckBox = N, .naoMovEstoque = NaoMov::Nunca, .descontoLiquido = S, .entrega = S, .cfopItem = S,
     .foco = FocoTroca::Barra, .pergunta = N, .imprime = S, .planoContas = kNenhum,
     .tipoTransf = GrupoTransf::Nenhum, .estoque = kNenhum, .psico = kNenhum,
     .cfopMesmoEstado = 4, .cfopOutroEstado = 5, .rotuloQuantidade = ""},
    {.operacao = BaixaImobilizado, .texto = "Baixa Imobilizado", .caption = "",
     .oferta = Oferta::Sempre, .pagina = 0, .familia = Familia::Transferencia,
     .transferencia = N, .saida = N, .homologacao = N, .serie = "", .notas = Notas::M1NFe, .seriesDaFilial = N,
     .linhaCheckBox = N, .naoMovEstoque = NaoMov::Nunca, .descontoLiquido = N, .entrega = N, .cfopItem = N,
     .foco = FocoTroca::Opcao, .pergunta = S, .imprime = N, .planoContas = kNenhum,
     .tipoTransf = GrupoTransf::Nenhum, .estoque = E::AjusteSaida, .psico = kNenhum,
     .cfopMesmoEstado = kNenhum, .cfopOutroEstado = kNenhum, .rotuloQuantidade = ""},
    {.operacao = HomologacaoNFCe, .texto = "Homologação NFC-e", .caption = "Homologação NFC-e",
     .oferta = Oferta::ConfigNFCe, .pagina = 0, .familia = Familia::Venda,
     .transferencia = N, .saida = N, .homologacao = S, .serie = "800", .notas = Notas::NFCe, .seriesDaFilial = N,
     .linhaCheckBox = N, .naoMovEstoque = NaoMov::Nunca, .descontoLiquido = S, .entrega = N, .cfopItem = S,
     .foco = FocoTroca::Parte, .pergunta = N, .imprime = N, .planoContas = kNenhum,
     .tipoTransf = GrupoTransf::Nenhum, .estoque = kNenhum, .psico = kNenhum,
     .cfopMesmoEstado = 4, .cfopOutroEstado = 5, .rotuloQuantidade = ""},
    {.operacao = HomologacaoSAT, .texto = "Homologação S@T", .caption = "Homologação S@T",
     .oferta = Oferta::ConfigSAT, .pagina = 0, .familia = Familia::Venda,
     .transferencia = N, .saida = N, .homologacao = S, .serie = "--", .notas = Notas::SAT, .seriesDaFilial = N,
     .linhaCheckBox = N, .naoMovEstoque = NaoMov::Nunca, .descontoLiquido = S, .entrega = N, .cfopItem = S,
     .foco = FocoTroca::Barra, .pergunta = N, .imprime = S, .planoContas = kNenhum,
     .tipoTransf = GrupoTransf::Nenhum, .estoque = kNenhum, .psico = kNenhum,
     .cfopMesmoEstado = 4, .cfopOutroEstado = 5, .rotuloQuantidade = ""},
    // A free-standing return takes the goods back as a return does.
    {.operacao = RetornoClienteAvulso, .texto = "Retorno Cliente Avulso", .caption = "",
     .oferta = Oferta::Nunca, .pagina = 0, .familia = Familia::Transferencia,
     .transferencia = N, .saida = N, .homologacao = N, .serie = "", .notas = Notas::M1NFe, .seriesDaFilial = S,
     .linhaCheckBox = N, .naoMovEstoque = NaoMov::Nunca, .descontoLiquido = S, .entrega = N, .cfopItem = S,
     .foco = FocoTroca::Opcao, .pergunta = S, .imprime = N, .planoContas = kNenhum,
     .tipoTransf = GrupoTransf::Nenhum, .estoque = E::DevolucaoVista, .psico = kNenhum,
     .cfopMesmoEstado = kNenhum, .cfopOutroEstado = kNenhum, .rotuloQuantidade = ""},
};

// The answers for a number outside the table: no text, nothing shown, the transfer side.
const TDescritor kForaDaTabela =
    {.operacao = kNenhum, .texto = "", .caption = "",
     .oferta = Oferta::Nunca, .pagina = 0, .familia = Familia::Transferencia,
     .transferencia = N, .saida = N, .homologacao = N, .serie = "", .notas = Notas::M1NFe, .seriesDaFilial = S,
     .linhaCheckBox = N, .naoMovEstoque = NaoMov::Nunca, .descontoLiquido = N, .entrega = N, .cfopItem = N,
     .foco = FocoTroca::Opcao, .pergunta = S, .imprime = N, .planoContas = kNenhum,
     .tipoTransf = GrupoTransf::Nenhum, .estoque = kNenhum, .psico = kNenhum,
     .cfopMesmoEstado = kNenhum, .cfopOutroEstado = kNenhum, .rotuloQuantidade = ""};
// clang-format on

bool oferecida(const TConfigOferta& c, bool aceitaSemConsulta) {
    return c.Existe && (aceitaSemConsulta || c.Falhou || c.Ambiente == 1);
}

bool naLista(const TDescritor& d, const TOferta& oferta) {
    switch (d.oferta) {
        case Oferta::Sempre:
            return true;
        case Oferta::ModoConvenio:
            return oferta.ModoConvenio;
        case Oferta::ConfigNFe:
            return oferecida(oferta.NFe, false);
        case Oferta::ConfigNFCe:
            return oferecida(oferta.NFCe, false);
        case Oferta::ConfigSAT:
            return oferecida(oferta.SAT, oferta.UsuarioSuporte);
        default:
            return false;
    }
}

}  // namespace

const TDescritor* Tabela() {
    return kTabela;
}

bool Valida(int operacao) {
    return operacao >= 0 && operacao < kQtdeOperacoes;
}

const TDescritor& Descritor(int operacao) {
    return Valida(operacao) ? kTabela[operacao] : kForaDaTabela;
}

bool Tem(SN valor) {
    return valor == SN::Sim;
}

bool isTransferencia(int operacao) {
    return Tem(Descritor(operacao).transferencia);
}

bool isSaida(int operacao) {
    return Tem(Descritor(operacao).saida);
}

bool isHomologacao(int operacao) {
    return Tem(Descritor(operacao).homologacao);
}

Familia Familia_Documento(int operacao) {
    return Descritor(operacao).familia;
}

QString Texto(int operacao) {
    return QString::fromUtf8(Descritor(operacao).texto);
}

QString Caption(int operacao) {
    return QString::fromUtf8(Descritor(operacao).caption);
}

int Pagina(int operacao) {
    return Descritor(operacao).pagina;
}

int Get_FinalidadeByTexto(const QString& texto) {
    for (int i = 0; i < kQtdeOperacoes; ++i)
        if (texto == Texto(i)) return i;
    return kNenhum;
}

QList<int> Lista_Operacoes(const TOferta& oferta) {
    QList<int> lista;
    for (int i = 0; i < kQtdeOperacoes; ++i)
        if (naLista(kTabela[i], oferta)) lista << i;
    return lista;
}

bool Linha_CheckBox(int operacao, const QString& versaoBanco) {
    if (!Tem(Descritor(operacao).linhaCheckBox)) return false;
    const int release = Get_ReleaseVersao(versaoBanco);
    return release > 134 || (release == 134 && Get_BuildVersao(versaoBanco) > 0);
}

bool Mostra_NaoMovEstoque(int operacao, bool retornoSemVenda, bool direito20) {
    const NaoMov regra = Descritor(operacao).naoMovEstoque;
    const bool operacaoPermite =
        regra == NaoMov::Sempre || (regra == NaoMov::RetornoSemVenda && retornoSemVenda);
    return operacaoPermite && !direito20;
}

bool Mostra_DescontoLiquido(int operacao) {
    return Tem(Descritor(operacao).descontoLiquido);
}

bool Mostra_Solicitante(int operacao) {
    return isTransferencia(operacao);
}

bool Mostra_Entrega(int operacao) {
    return Tem(Descritor(operacao).entrega);
}

bool Entrega_Acima(int operacao) {
    return isHomologacao(operacao);
}

bool Mostra_CFOPItem(int operacao) {
    return Tem(Descritor(operacao).cfopItem);
}

int Vias_Impressao(int operacao, const QString& parametro211) {
    if (parametro211.isEmpty() || !isTransferencia(operacao)) return 1;
    return parametro211.trimmed().toInt();
}

Foco Foco_AposTroca(int operacao, bool filialVisivel, bool opcaoFocavel) {
    switch (Descritor(operacao).foco) {
        case FocoTroca::Parte:
            return Foco::ovtMatricula;
        case FocoTroca::Barra:
            return Foco::ovtBarra;
        case FocoTroca::Filial:
            return filialVisivel ? Foco::BoxFilial : Foco::BoxOpcao;
        default:
            return opcaoFocavel ? Foco::BoxOpcao : Foco::BoxSerie;
    }
}

}  // namespace OperacoesNota
