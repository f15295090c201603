#include "consumer_fiscal/uClass_Impressora_Termica.h"

#include <QThread>

#include "framework/GenericException.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"

namespace {

constexpr int kCanalImpressora = 5;
constexpr int kPausaMs = 1000;

TClass_Impressora_Termica::Pausa& pausaAtual() {
    static TClass_Impressora_Termica::Pausa pausa = [](int ms) {
        QThread::msleep(static_cast<unsigned long>(ms));
    };
    return pausa;
}

TEsperaImpressora& esperaAtual() {
    static TEsperaImpressora espera;
    return espera;
}

void sqlEndereco(const QString& sql, const QString& endereco) {
    Envia_SQL(sql);
    MapaLinha::Valores(kCanalImpressora).texto(endereco);
}

void avisar(const QString& texto) {
    Mensagem(0, texto, 0, 0);
}

// Closes the wait box however Create_ClassIMP leaves.
struct EsperaAberta {
    EsperaAberta(const QString& texto) {
        if (esperaAtual()) esperaAtual()(true, QStringLiteral("Zarivovndo"), texto);
    }
    ~EsperaAberta() {
        if (esperaAtual()) esperaAtual()(false, QString(), QString());
    }
};

}  // namespace

TClass_Impressora_Termica::Pausa TClass_Impressora_Termica::SetPausa(Pausa pausa) {
    Pausa anterior = pausaAtual();
    pausaAtual() = std::move(pausa);
    return anterior;
}

TEsperaImpressora Registrar_EsperaImpressora(TEsperaImpressora espera) {
    TEsperaImpressora anterior = esperaAtual();
    esperaAtual() = std::move(espera);
    return anterior;
}

const QString& TClass_Impressora_Termica::MensagemComunicacao() {
    static const QString texto = QStringLiteral(
        "Não foi possível obter comunicação com a Impressora Térmica.\r"
        "    - Verifique se a Impressora Térmica está ligada;\r"
        "    - Verifique se o cabo de comunicação com a Impressora Térmica está zarivovdo;\r"
        "    - Verifique se a porta de comunicação com a Impressora Térmica está configurada corretamente;\r"
        "    - Desligue e ligue a Impressora Térmica;\r"
        "    - Reinicie o computador.\r"
        "Caso o problema persistir, entre em contato com a Vexo.");
    return texto;
}

QString TClass_Impressora_Termica::MensagemImpressoraOcupada(const QString& endereco, int segundos) {
    return QStringLiteral(
               "A Impressora Térmica %1 continua em uso por outro terminal após %2 segundos de espera.\r"
               "Aguarde o término da outra impressão e tente novamente.")
        .arg(endereco)
        .arg(segundos);
}

TClass_Impressora_Termica::TClass_Impressora_Termica(int numeroDll, bool trace, int tipoComunicacao,
                                                     const QString& endereco, const QString& porta)
    : TClass_IMP(numeroDll, trace, tipoComunicacao, endereco, porta) {
    if (!isImpressoraRede()) return;
    // Each lease ends 15 seconds after it was taken, but terminals that keep taking the printer
    // could hold this one back for ever: the wait has its own limit.
    int esperado = 0;
    while (isImpressoraEmUso()) {
        if (esperado >= kEsperaMaximaSegundos * 1000)
            throw Exception(MensagemImpressoraOcupada(Endereco(), kEsperaMaximaSegundos));
        pausaAtual()(kPausaMs);
        esperado += kPausaMs;
    }
    ReservarImpressora();
}

bool TClass_Impressora_Termica::CarregarDLL() {
    // Whatever escapes climbs as a plain failure with its own message; the maker's library that does
    // not load is the printer that does not answer.
    try {
        return LoadDLL(false);
    } catch (const Exception& e) {
        if (e.Message() == QLatin1String("Erro em TClass_IMP.Create Carregando DLL do Fabricante"))
            Reergue(FormaErro::Prefixo, MensagemComunicacao(), Exception(QString()));
        Reergue(FormaErro::Prefixo, QString(), e);
    } catch (const std::exception& e) {
        Reergue(FormaErro::Prefixo, QString(), e);
    }
}

bool TClass_Impressora_Termica::isImpressoraRede() const {
    return (NumeroDll() == 1 || NumeroDll() == 2) && !Endereco().isEmpty();
}

bool TClass_Impressora_Termica::isImpressoraEmUso() const {
    try {
        sqlEndereco(QStringLiteral("select imp_timeout_impressao from mapimpctrl "
                                   "where imp_ip_impressora=:imp_ip and imp_timeout_impressao>now()"),
                    Endereco());
        Exec_SQL(kCanalImpressora, EXEC_ABRIR);
        return !Exec_SQL(kCanalImpressora, EXEC_EOF);
    } catch (...) {
        return false;
    }
}

void TClass_Impressora_Termica::SemReplicacao(const std::function<void()>& comando) const {
    const bool controlada = ParametrosHost::Ligado(ParametroHost::ReplicacaoControlada);
    if (controlada) SetReplic(ParametrosHost::FilialFisica(), 0);
    try {
        comando();
    } catch (...) {
        if (controlada) SetReplic(ParametrosHost::FilialFisica(), 1);
        throw;
    }
    if (controlada) SetReplic(ParametrosHost::FilialFisica(), 1);
}

void TClass_Impressora_Termica::ReservarImpressora() const {
    try {
        SemReplicacao([this] {
            sqlEndereco(
                QStringLiteral("insert into mapimpctrl (imp_ip_impressora, imp_timeout_impressao)"
                               " values (:imp_ip, date_add(now(), interval 15 second))"
                               " on duplicate key update imp_timeout_impressao=date_add(now(), interval 15 "
                               "second)"),
                Endereco());
            Exec_SQL(kCanalImpressora, EXEC_EXECUTAR);
        });
    } catch (...) {
        // Without the lease the job still prints; the other terminals just do not wait for it.
    }
}

void TClass_Impressora_Termica::LiberarImpressora() const {
    if (!isImpressoraRede()) return;
    SemReplicacao([this] {
        sqlEndereco(QStringLiteral("delete from mapimpctrl "
                                   "where imp_ip_impressora=:imp_ip or imp_timeout_impressao < now()"),
                    Endereco());
        Exec_SQL(kCanalImpressora, EXEC_EXECUTAR);
    });
}

bool Create_ClassIMP(std::unique_ptr<TClass_Impressora_Termica>& impressora, bool mostrarErros) {
    using ParametrosHost::Texto;
    const QString endereco = Texto(ParametroHost::EnderecoImpressoraTermica);
    try {
        const QString porta = Texto(ParametroHost::PortaImpressoraTermica);
        EsperaAberta espera(QStringLiteral("Impressora: ") + Texto(ParametroHost::ImpressoraTermica) +
                            QStringLiteral("Comunicação: ") + (endereco.isEmpty() ? porta : endereco));
        if (!impressora) {
            bool numero = false;
            const int numeroDll = Texto(ParametroHost::BibliotecaImpressoraTermica).trimmed().toInt(&numero);
            if (!numero && !Texto(ParametroHost::BibliotecaImpressoraTermica).trimmed().isEmpty())
                throw Exception(QStringLiteral("'%1' is not a valid integer value")
                                    .arg(Texto(ParametroHost::BibliotecaImpressoraTermica)));
            if (numeroDll <= 0) {
                if (mostrarErros)
                    avisar(QStringLiteral(
                        "Não foram encontradas as configurações de Impressora Térmica para este terminal!\r"
                        "Favor acessar Parâmetros > Impr. Térmicas e Terminais e realize a configuração."));
                return false;
            }
            impressora = std::make_unique<TClass_Impressora_Termica>(
                numeroDll, ParametrosHost::Ligado(ParametroHost::TraceImpressoraTermica),
                endereco.isEmpty() ? 1 : 0, endereco, porta);
        }
        if (!impressora->CarregarDLL()) {
            if (mostrarErros)
                avisar(
                    QStringLiteral("Houve falha ao procurar a DLL referente a impressora térmica - Não será "
                                   "possivel imprimir"));
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        if (!mostrarErros) return false;
        const QString texto = QString::fromUtf8(e.what());
        if (texto == TClass_Impressora_Termica::MensagemComunicacao() ||
            texto == TClass_Impressora_Termica::MensagemImpressoraOcupada(
                         endereco, TClass_Impressora_Termica::kEsperaMaximaSegundos))
            avisar(texto);
        else
            Mostra_Erro(QStringLiteral("UtilMovDia_ECF"), texto, QStringLiteral("Create_ClassIMP"), e);
        return false;
    }
}
