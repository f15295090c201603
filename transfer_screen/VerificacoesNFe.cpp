#include "transfer_screen/VerificacoesNFe.h"

#include <memory>

#include "fiscal/uClass_NFe.h"
#include "fiscal/uClass_NFeConfig.h"
#include "framework/UtilDLL_Mensagem.h"

namespace VerificacoesNFe {

namespace {

constexpr int kCanal = 3;
constexpr int kServicoEmOperacao = 107;

const QString kNoMsg = QStringLiteral("<.NO_MSG.>");

}  // namespace

OperacoesNota::TConfigOferta Oferta_NFe(int filial) {
    OperacoesNota::TConfigOferta oferta;
    TClass_NFeConfig config(kCanal);
    oferta.Existe = config.HasConfig_ByNum(filial);
    if (!oferta.Existe) return oferta;
    QString status;
    try {
        config.Consultar_ByNum(filial, false, false, status);
    } catch (const std::exception&) {
        status = Status::kErroDefault;
    }
    oferta.Falhou = !status.isEmpty();
    if (oferta.Falhou) return oferta;
    TReg_PARNFE reg;
    config.Get_RegPARNFE(reg);
    oferta.Ambiente = reg.AmbienteTrabalho;
    return oferta;
}

int AmbienteTrabalho(int filial) {
    const OperacoesNota::TConfigOferta config = Oferta_NFe(filial);
    return config.Existe && !config.Falhou ? config.Ambiente : 0;
}

void Validar_ConfigCertificado(int filial, const QString& pasta, bool& falhou, QString& mensagem,
                               QString& texto) {
    falhou = false;
    mensagem.clear();
    texto.clear();
    TClass_NFeConfig config(kCanal);
    QString status;
    config.Consultar_ByNum(filial, false, false, status);
    TReg_PARNFE reg;
    config.Get_RegPARNFE(reg);
    if (status.isEmpty()) {
        config.Carregar_Certificado(pasta, falhou, mensagem);
        if (falhou) {
            texto = mensagem;
            return;
        }
        config.Get_RegPARNFE(reg);
    }
    if (!reg.Certificado.NumeroSerie.trimmed().isEmpty() && !reg.Certificado.NomeArquivo.isEmpty()) return;
    falhou = true;
    mensagem = texto = QStringLiteral(
        "Não foi localizada a configuração do certificado digital. Acesse o menu Parâmetros > Filiais e na "
        "guia Certificado realize a configuração.");
}

QString Checar_AntesLancamento(int filial, const TEsperaSefaz& tela) {
    std::unique_ptr<TClass_NFe> driver =
        tela.CriarDriver
            ? tela.CriarDriver(filial)
            : std::make_unique<TClass_NFe>(kCanal, QString::number(filial), false, false, false, QString(),
                                           false, std::make_unique<TClass_NFeConfig>(kCanal));
    // The posting creates its own driver: this one goes whatever happens here.
    struct Liberar {
        std::unique_ptr<TClass_NFe>& d;
        ~Liberar() {
            QString st;
            if (d) d->UnloadDLL(st);
            d.reset();
        }
    } liberar{driver};
    if (driver->ExisteNFePendente(filial))
        Mensagem_Aplicacao(
            QStringLiteral("Atenção!\r\rExistem notas fiscais eletrônicas pendentes (Timeout/Rejeição) "
                           "aguardando finalização via aplicativo MRQ446-Gerenciador de NF-e.\r\rFavor "
                           "providenciar a verificação destas pendências"),
            0, 0);
    TReg_StatusServico status;
    QString erro;
    if (tela.Espera)
        tela.Espera(true, QStringLiteral("Verificando Status do Serviço"),
                    QStringLiteral("Aguarde... Comunicando com a SEFAZ..."));
    try {
        driver->StatusServico(status, erro);
    } catch (...) {
        if (tela.Espera) tela.Espera(false, QString(), QString());
        throw;
    }
    if (tela.Espera) tela.Espera(false, QString(), QString());
    if (!erro.isEmpty()) {
        Mensagem_Aplicacao(erro, 2, 0);
        return kNoMsg;
    }
    if (status.CodigoStatus == kServicoEmOperacao) return QString();
    Mensagem_Aplicacao(
        QStringLiteral(
            "Não foi possível se zarivovr com a SEFAZ. Possíveis Causas:\r\r * A Internet não está "
            "funcionando.\r * O Anti-Virus, o Firewall ou outro programa está bloqueando o acesso "
            "ao Site da SEFAZ.\r * O Site da SEFAZ está fora de operação.\r * Retorno recebido: "
            "%1\r\rVerifique as possíveis causas e tente novamente.")
            .arg(status.Motivo),
        2, 0);
    return kNoMsg;
}

}  // namespace VerificacoesNFe
