#include "documents/OperacoesNota.h"

#include "framework/UtilDLL_Texto.h"

namespace OperacoesNota {
namespace {

struct Linha {
    const char* texto;
    const char* caption;
    int pagina;
};

// clang-format off
const Linha kTabela[kQtdeOperacoes] = {
    {"Transferência de Mercadorias",   "Transferência de Mercadoria",  0},
    {"Saídas Não Especificadas",       "Saídas Não Especificadas",     0},
    {"Saídas por Perdas",              "Saída por Perdas",             1},
    {"Saídas (Sistema de Fidelidade)", "Saída (Sistema Fidelidade)",   0},
    {"Transferência Imobilizado",      "Transferência de Imobilizado", 0},
    {"Nota Convênio",                  "Nota para Convênio",           3},
    {"Retorno Cliente",                "Retorno Cliente",              0},
    {"Saída (Uso e Consumo)",          "Saída (Uso e Consumo)",        0},
    {"Saídas Perdas/Vcto (RICMS-SP)",  "",                             0},
    {"Homologação NF-e",               "Homologação NF-e",             0},
    {"Baixa Imobilizado",              "",                             0},
    {"Homologação NFC-e",              "Homologação NFC-e",            0},
    {"Homologação S@T",                "Homologação S@T",              0},
    {"Retorno Cliente Avulso",         "",                             0},
};
// clang-format on

bool valida(int operacao) {
    return operacao >= 0 && operacao < kQtdeOperacoes;
}

bool oferecida(const TConfigOferta& c, bool aceitaSemConsulta) {
    return c.Existe && (aceitaSemConsulta || c.Falhou || c.Ambiente == 1);
}

bool ehUmaDe(int operacao, std::initializer_list<int> lista) {
    for (int o : lista)
        if (o == operacao) return true;
    return false;
}

}  // namespace

QString Texto(int operacao) {
    return valida(operacao) ? QString::fromUtf8(kTabela[operacao].texto) : QString();
}

QString Caption(int operacao) {
    return valida(operacao) ? QString::fromUtf8(kTabela[operacao].caption) : QString();
}

int Pagina(int operacao) {
    return valida(operacao) ? kTabela[operacao].pagina : 0;
}

int Get_FinalidadeByTexto(const QString& texto) {
    for (int i = 0; i < kQtdeOperacoes; ++i)
        if (texto == Texto(i)) return i;
    return -1;
}

QList<int> Lista_Operacoes(const TOferta& oferta) {
    QList<int> lista;
    for (int i = 0; i < kQtdeOperacoes; ++i) {
        bool entra = true;
        switch (i) {
            case NotaConvenio:
                entra = oferta.ModoConvenio;
                break;
            case SaidasPerdasVcto:
            case RetornoClienteAvulso:
                entra = false;
                break;
            case HomologacaoNFe:
                entra = oferecida(oferta.NFe, false);
                break;
            case HomologacaoNFCe:
                entra = oferecida(oferta.NFCe, false);
                break;
            case HomologacaoSAT:
                entra = oferecida(oferta.SAT, oferta.UsuarioSuporte);
                break;
            default:
                break;
        }
        if (entra) lista << i;
    }
    return lista;
}

bool Linha_CheckBox(int operacao, const QString& versaoBanco) {
    if (!ehUmaDe(operacao, {0, 1, 2})) return false;
    const int release = Get_ReleaseVersao(versaoBanco);
    return release > 134 || (release == 134 && Get_BuildVersao(versaoBanco) > 0);
}

bool Mostra_NaoMovEstoque(int operacao, bool retornoSemVenda, bool direito20) {
    const bool operacaoPermite =
        operacao == SaidasNaoEspecificadas || (operacao == RetornoCliente && retornoSemVenda);
    return operacaoPermite && !direito20;
}

bool Mostra_DescontoLiquido(int operacao) {
    return ehUmaDe(operacao, {5, 6, 9, 11, 12, 13});
}

bool Mostra_Solicitante(int operacao) {
    return ehUmaDe(operacao, {0, 4});
}

bool Mostra_Entrega(int operacao) {
    return ehUmaDe(operacao, {0, 1, 3, 4, 9});
}

bool Entrega_Acima(int operacao) {
    return ehUmaDe(operacao, {9, 11, 12});
}

bool Mostra_CFOPItem(int operacao) {
    return ehUmaDe(operacao, {6, 9, 11, 12, 13});
}

int Vias_Impressao(int operacao, const QString& parametro211) {
    if (parametro211.isEmpty() || !Mostra_Solicitante(operacao)) return 1;
    return parametro211.trimmed().toInt();
}

Foco Foco_AposTroca(int operacao, bool filialVisivel, bool opcaoFocavel) {
    if (ehUmaDe(operacao, {1, 3, 11})) return Foco::ovtMatricula;
    if (ehUmaDe(operacao, {9, 12})) return Foco::ovtBarra;
    if (ehUmaDe(operacao, {0, 4})) return filialVisivel ? Foco::BoxFilial : Foco::BoxOpcao;
    return opcaoFocavel ? Foco::BoxOpcao : Foco::BoxSerie;
}

}  // namespace OperacoesNota
