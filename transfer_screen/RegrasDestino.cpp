#include "transfer_screen/RegrasDestino.h"

#include "documents/OperacoesNota.h"
#include "framework/UtilDLL_Texto.h"

namespace RegrasDestino {

QString Mensagem_DestinoLogada() {
    return QStringLiteral("Filial receptora desta transferência deve ser diferente da logada.");
}

QString Placeholder() {
    return QStringLiteral("     <<< SELECIONE UMA FILIAL >>>     ");
}

QString Regra_FilialFisica(int fisica, int logada, bool fisicaDeposito) {
    if (fisica == logada || fisicaDeposito) return QString();
    return QStringLiteral(
               "A transferência somente poderá ser realizada em sua própria Filial Física (filial %1) e seu "
               "usuário está logado na filial %2. O procedimento correto é realizar a solicitação de "
               "transferência para a filial desejada.")
        .arg(fisica)
        .arg(logada);
}

TDecisaoDestino Decidir_TrocaDestino(const TTrocaDestino& troca) {
    TDecisaoDestino d;
    if (troca.StatusCarga == QLatin1String("<.NO_MSG.>")) return d;
    if (troca.StatusCarga == QLatin1String("<.EOF.>")) {
        d.Mensagem = QStringLiteral(
            "Não foi localizada a configuração de transferência para esta filial. Acesse Parâmetros > "
            "Configuração > Configuração de Transferência e realize a configuração destas informações para "
            "prosseguir.");
        d.Titulo = QStringLiteral("Atenção");
        d.VoltarPlaceholder = true;
        d.FocarFilial = true;
        return d;
    }
    if (troca.Operacao != OperacoesNota::Transferencia &&
        troca.Operacao != OperacoesNota::TransferenciaImobilizado)
        return d;
    if (troca.FilialVisivel) {
        d.Icone = 2;
        d.Titulo = QStringLiteral("Validar_Campos");
        if (troca.Indice == 0) {
            d.Mensagem = QStringLiteral("Selecione a filial que será receptora desta transferência.");
            d.FocarFilial = true;
            return d;
        }
        if (troca.Escolhida == troca.Logada) {
            d.Mensagem = Mensagem_DestinoLogada();
            d.FocarFilial = true;
            return d;
        }
        d.Icone = 0;
        d.Titulo.clear();
        d.ConfirmarCliente = true;
    }
    d.Mensagem = Regra_FilialFisica(troca.Fisica, troca.Logada, troca.FisicaDeposito);
    if (!d.Mensagem.isEmpty()) {
        d.Icone = 0;
        d.Titulo = QStringLiteral("Atenção");
        d.Fechar = true;
    }
    return d;
}

QString Validar_BaseCNPJ(const QString& cnpjOrigem, const QString& cnpjDestino) {
    const QString origem = Formata_Mascara(cnpjOrigem, MASCARA_CNPJ);
    const QString destino = Formata_Mascara(cnpjDestino, MASCARA_CNPJ);
    if (Apenas_Numeros(origem).left(8) == Apenas_Numeros(destino).left(8)) return QString();
    return QStringLiteral(
               "A base do CNPJ da filial destino é diferente da filial de origem. Impossível realizar a "
               "transferência.\rCNPJ Filial Origem..: %1\rCNPJ Filial Destino.: %2")
        .arg(origem, destino);
}

}  // namespace RegrasDestino
