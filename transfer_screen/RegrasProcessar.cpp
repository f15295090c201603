#include "transfer_screen/RegrasProcessar.h"

#include <initializer_list>

#include "documents/OperacoesNota.h"
#include "products/uClass_Produto.h"
#include "products/uClass_Psicotropico.h"

namespace RegrasProcessar {
namespace {

bool umaDe(int operacao, std::initializer_list<int> lista) {
    for (int o : lista)
        if (o == operacao) return true;
    return false;
}

}  // namespace

int Get_FamiliaDocumento(int operacao) {
    if (operacao == OperacoesNota::SaidasPerdas) return Compra;
    if (umaDe(operacao, {5, 6, 9, 11, 12})) return Venda;
    return Transferencia;
}

QString Serie_Nota(int operacao, bool serieNaChave, const QString& escolhida) {
    QString serie = QStringLiteral("--");
    if (Get_FamiliaDocumento(operacao) == Compra && !serieNaChave) serie = QStringLiteral("01");
    if (!escolhida.isEmpty() && escolhida != QStringLiteral("Padrão")) serie = escolhida;
    switch (operacao) {
        case OperacoesNota::HomologacaoNFe:
            return QStringLiteral("1");
        case OperacoesNota::HomologacaoNFCe:
            return QStringLiteral("800");
        case OperacoesNota::HomologacaoSAT:
            return QStringLiteral("--");
        default:
            return serie;
    }
}

bool Sem_Direito(int operacao, const bool* flags, bool modoRetornoCliente, bool modoSolicitacao) {
    if (modoRetornoCliente) return false;
    if (operacao == OperacoesNota::Transferencia && modoSolicitacao) return false;
    return operacao < 0 || operacao > 20 || !flags[operacao];
}

QString Mensagem_SemDireito(int operacao, const bool* flags, const QString& texto1, const QString& texto2) {
    const QString aba = !flags[2] ? QStringLiteral("3") : QString::number(operacao + 1);
    return QStringLiteral("O seu usuário não tem acesso para processar ") + OperacoesNota::Texto(operacao) +
           QStringLiteral(".\rTabulação ") + aba + QStringLiteral(" desmarcada em ") + texto1 +
           QStringLiteral(" - ") + texto2 + QStringLiteral(".");
}

std::optional<int> OperacaoPlanoContas(int operacao) {
    switch (operacao) {
        case 0:
        case 4:
            return 5;
        case 2:
            return 6;
        case 3:
            return 7;
        case 5:
            return 0;
        case 6:
            return 29;
        default:
            return std::nullopt;
    }
}

std::optional<TipoOperacaoTransf> Tipo_Transferencia(int operacao, int tipoNota) {
    using T = TipoOperacaoTransf;
    if (tipoNota < 0 || tipoNota > 2) return std::nullopt;
    static const T transf[3] = {T::TransferenciaMod01, T::Transferencia, T::TransferenciaNFe};
    static const T outras[3] = {T::OutrasSaidasMod01, T::OutrasSaidas, T::OutrasSaidasNFe};
    static const T fidel[3] = {T::FidelidadeMod01, T::Fidelidade, T::FidelidadeNFe};
    switch (operacao) {
        case 0:
        case 4:
            return transf[tipoNota];
        case 1:
            return outras[tipoNota];
        case 3:
            return fidel[tipoNota];
        default:
            return std::nullopt;
    }
}

std::optional<std::uint8_t> Operacao_Estoque(int operacao) {
    namespace E = OperacaoEstoque;
    switch (operacao) {
        case 0:
        case 4:
            return E::Transferencia;
        case 1:
            return E::AjusteSaida;
        case 2:
            return E::Perdas;
        case 3:
            return E::PremiacaoFidelidade;
        case 6:
        case 13:
            // A free-standing return takes the goods back as a return does.
            return E::DevolucaoVista;
        case 7:
            return E::UsoInterno;
        case 8:
            return E::Perdas;
        case 10:
            return E::AjusteSaida;
        default:
            // The homologation notes are test documents: they move no stock.
            return std::nullopt;
    }
}

std::optional<std::uint8_t> Movimento_Psico(int operacao) {
    switch (operacao) {
        case 0:
        case 4:
            return SinalPsi::Transferencia;
        case 1:
            return std::uint8_t{1};
        case 2:
            return SinalPsi::Perda;
        case 6:
            return std::uint8_t{0};
        default:
            return std::nullopt;
    }
}

bool Finalidade_Saida(int operacao) {
    return operacao >= 0 && operacao <= 4;
}

bool Pergunta_Confirmacao(int operacao, bool modoConvenio, bool modoRetornoCliente) {
    if (modoConvenio || modoRetornoCliente) return false;
    return !umaDe(operacao, {0, 9, 11, 12});
}

bool Lanca_CaixaDiario(int operacao) {
    return !umaDe(operacao, {5, 6, 9, 11, 12});
}

bool Imprime(int operacao) {
    return (operacao >= 0 && operacao <= 6) || operacao == 9 || operacao == 12;
}

bool Pergunta_Espelho(int operacao, bool automatica, bool modoRetorno, bool completo, int notaEntrada) {
    return operacao == 0 && automatica && !modoRetorno && completo && notaEntrada > 0;
}

QString Texto_Finally(int acao) {
    const char* nome = acao == 1 ? "Commit" : acao == 2 ? "Rollback" : "Outras";
    return QStringLiteral("Processar - Finally - Transacao=%1-%2").arg(acao).arg(QLatin1String(nome));
}

QList<int> Process_CFOPs_ByFitaDetalhe(const QList<int>& cfops) {
    QList<int> distintos;
    for (int cfop : cfops)
        if (cfop != 0 && !distintos.contains(cfop)) distintos << cfop;
    return distintos;
}

QString Validar_CFOPDevolucao(const QList<int>& cfops, const std::function<bool(int)>& devolucao,
                              bool& todasDevolucao, const std::function<void(const std::exception&)>& erro) {
    todasDevolucao = false;
    bool viuDevolucao = false, viuOutro = false;
    for (const int cfop : cfops) {
        bool ehDevolucao = false;
        try {
            ehDevolucao = devolucao(cfop);
        } catch (const std::exception& e) {
            if (erro) erro(e);
            return QStringLiteral("<.NO_MSG.>");
        }
        (ehDevolucao ? viuDevolucao : viuOutro) = true;
        if (viuDevolucao && viuOutro)
            return QStringLiteral(
                "Itens com CFOP de Devolução não podem ser informados com outros CFOPs na mesma nota fiscal. "
                "Neste caso devem ser realizadas notas diferentes. Ex: Não podem ser informados CFOPs "
                "5202/5411 junto com CFOP 5949, neste caso devem ser feitas duas notas, uma para CFOPs "
                "5202/5411 e outra para o CFOP 5949.");
    }
    todasDevolucao = viuDevolucao;
    return QString();
}

QString Recusa_PerdasDevolucao(int operacao, bool todasDevolucao) {
    if (operacao != 2 || !todasDevolucao) return QString();
    return QStringLiteral(
        "Não é permitido utilizar CFOP de devolução em operação de saída por perdas. Favor revisar suas "
        "configurações de CFOP.");
}

QString Programa_Estatistica(int operacao) {
    return umaDe(operacao, {9, 11, 12}) ? QStringLiteral("mrq4151") : QStringLiteral("mrq415");
}

}  // namespace RegrasProcessar
