#include "consumer_fiscal/uClass_SAT.h"

#include <QStringList>

#include "consumer_fiscal/uClass_Impressora_Termica.h"
#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Log.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

const QString kClasseSAT = QStringLiteral("TClass_SAT");
const QLatin1String kMarcaXMLSAT("+++++");
constexpr qsizetype kPedacoSAT = 1024;

// The six long texts, appended after the row is written, in the order of the update.
const char* const kLongosSAT[] = {"lct_xml_cfe",
                                  "lct_assinatura_qrcode",
                                  "lct_xml_cfe_cancelamento",
                                  "lct_assinatura_qrcode_cancelamento",
                                  "lct_xml_envio_venda",
                                  "lct_xml_envio_cancelamento"};

QString compactadoSAT(const QString& xml) {
    return xml.isEmpty() || xml.startsWith(kMarcaXMLSAT) ? xml : kMarcaXMLSAT + Compacta_String(xml);
}

QString expandidoSAT(const QString& xml) {
    return xml.startsWith(kMarcaXMLSAT) ? Descompacta_String(xml.mid(kMarcaXMLSAT.size())) : xml;
}

}  // namespace

namespace {

// The terminal's thermal printer (the printing library under the printer's lease) for one job.
class TImpressoraTermicaSAT final : public IImpressoraExtratoSAT {
public:
    explicit TImpressoraTermicaSAT(std::unique_ptr<TClass_Impressora_Termica> impressora)
        : impressora_(std::move(impressora)) {}
    QString ImprimirExtrato(const TReg_ChaveNotaTipo& chave, std::uint8_t tipo, bool homologacao,
                            bool reimpressao) override {
        QString resultado;
        impressora_->ImprimirExtrato(resultado, chave, tipo, homologacao, reimpressao);
        return resultado;
    }
    void LiberarImpressora() override { impressora_->LiberarImpressora(); }

private:
    std::unique_ptr<TClass_Impressora_Termica> impressora_;
};

std::unique_ptr<IImpressoraExtratoSAT> impressoraDoTerminal() {
    std::unique_ptr<TClass_Impressora_Termica> impressora;
    if (!Create_ClassIMP(impressora, true) || !impressora) return nullptr;
    return std::make_unique<TImpressoraTermicaSAT>(std::move(impressora));
}

}  // namespace

TCriarImpressoraSAT& Criar_ImpressoraSAT() {
    static TCriarImpressoraSAT criar = impressoraDoTerminal;
    return criar;
}

TClass_SAT::TClass_SAT(int canal) : TClass_Base(canal, kClasseSAT) {
    Init_Reg_SATLCT(reg_);
}

void TClass_SAT::Consultar(const TReg_ChaveNotaTipo& chave, QString& status) {
    Protege_Generico(kClasseSAT, "Consultar", [&] {
        status = Status::kEof;
        const int c = Canal();
        Envia_SQL(QStringLiteral(
            "select satlct.*, cast(lct_nsu_kv7 as char) as nsu_kv7, "
            "rve.req_numero,rve.req_serie,rve.req_status "
            "from satlct left join requisicao_vinculo_estlct1v rve   using (lct_fg, lct_tipo, lct_nota, "
            "lct_serie) where lct_fg=:fg and lct_nota=:nota and lct_tipo=:tipo and lct_serie=:serie"));
        Instr_SQLInteiro(c, 1, chave.FG);
        Instr_SQLInteiro(c, 0, chave.Nota);
        Instr_SQLInteiro(c, 0, chave.Tipo);
        Instr_SQL(c, 0, SQL_TEXTO, chave.Serie);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) return;
        TReg_SATLCT r;
        Init_Reg_SATLCT(r);
        r.Chave = chave;
        const auto texto = [c](const char* coluna) { return Ret_Parametro(c, QString::fromLatin1(coluna)); };
        const auto longo = [c](const char* coluna) { return LC::TextoLongo(c, QString::fromLatin1(coluna)); };
        const auto inteiro = [c](const char* coluna) {
            return LC::InteiroPadrao(c, QString::fromLatin1(coluna), 0);
        };
        r.lct_chave_cfe = texto("lct_chave_cfe");
        r.lct_chave_cfe_cancelamento = texto("lct_chave_cfe_cancelamento");
        r.lct_numero_cfe = inteiro("lct_numero_cfe");
        r.lct_numero_cfe_cancelamento = inteiro("lct_numero_cfe_cancelamento");
        r.lct_xml_cfe = longo("lct_xml_cfe");
        r.lct_assinatura_qrcode = longo("lct_assinatura_qrcode");
        r.lct_xml_cfe_cancelamento = longo("lct_xml_cfe_cancelamento");
        r.lct_assinatura_qrcode_cancelamento = longo("lct_assinatura_qrcode_cancelamento");
        r.lct_situacao = LC::Byte(c, QStringLiteral("lct_situacao"));
        r.lct_last_status_cod = inteiro("lct_last_status_cod");
        r.lct_last_status = texto("lct_last_status");
        r.lct_dt_processamento = LC::DataOuNula(c, QStringLiteral("lct_dt_processamento"));
        r.lct_hr_processamento = texto("lct_hr_processamento");
        r.lct_dt_cancelamento = LC::DataOuNula(c, QStringLiteral("lct_dt_cancelamento"));
        r.lct_hr_cancelamento = texto("lct_hr_cancelamento");
        r.lct_terminal = texto("lct_terminal");
        r.lct_usuario = texto("lct_usuario");
        r.lct_id_sat = inteiro("lct_id_sat");
        const QString valor = texto("lct_vlr_nota");
        try {
            r.lct_vlr_nota = LC::MoedaEstrita(valor);
        } catch (const std::exception&) {
            r.lct_vlr_nota = Currency();
            const QString aviso =
                QStringLiteral("Não conseguiu converter valor para a venda. Filial:") +
                QString::number(chave.FG) + QStringLiteral(" Nota: ") + QString::number(chave.Nota) +
                QStringLiteral(" Tipo: ") + QString::number(chave.Tipo) + QStringLiteral(" Serie: ") +
                chave.Serie + QStringLiteral(" Valor: ") + valor + QStringLiteral(" DecimalSeparator: .  ");
            AddLogFile(aviso, QStringLiteral("QuorSAT.exe"), QStringLiteral("CONSULTAR"));
            Lanca_Log(5, 3, QStringLiteral("SAT.EXE"), QStringLiteral("CONSULTAR"), aviso);
        }
        const QDate emissao = LC::DataOuNula(c, QStringLiteral("lct_dt_emissao"));
        r.lct_dt_emissao = emissao.isValid() ? QDateTime(emissao, QTime(0, 0)) : QDateTime();
        r.lct_hr_emissao = texto("lct_hr_emissao");
        r.lct_dest_empresa = inteiro("lct_dest_empresa");
        r.lct_dest_cliente = inteiro("lct_dest_cliente");
        r.lct_dest_nome = texto("lct_dest_nome");
        r.lct_dest_cpf_cnpj = texto("lct_dest_cpf_cnpj");
        r.lct_caixa = inteiro("lct_caixa");
        r.lct_xml_envio_venda = longo("lct_xml_envio_venda");
        r.lct_xml_envio_cancelamento = longo("lct_xml_envio_cancelamento");
        r.lct_nsu_kv7 = longo("nsu_kv7").left(255);
        r.req_numero = LC::Inteiro64Padrao(c, QStringLiteral("req_numero"), 0);
        r.req_serie = inteiro("req_serie");
        r.req_status = inteiro("req_status");
        for (QString* xml : {&r.lct_xml_cfe, &r.lct_xml_cfe_cancelamento, &r.lct_xml_envio_venda,
                             &r.lct_xml_envio_cancelamento})
            *xml = expandidoSAT(*xml);
        reg_ = std::move(r);
        status.clear();
    });
}

void TClass_SAT::GravarAlterar(const TReg_SATLCT& registro, std::uint8_t tipoData, QString& status) {
    Protege_Generico(kClasseSAT, "GravarAlterar", [&] {
        status = Status::kErroDefault;
        if (ParametrosHost::Ligado(ParametroHost::ReplicacaoControlada))
            SetReplic(ParametrosHost::Inteiro(ParametroHost::FilialFisica), 1);
        TReg_SATLCT r = registro;
        for (QString* xml : {&r.lct_xml_cfe, &r.lct_xml_cfe_cancelamento, &r.lct_xml_envio_venda,
                             &r.lct_xml_envio_cancelamento})
            *xml = compactadoSAT(*xml);

        QStringList colunas{"lct_fg",
                            "lct_nota",
                            "lct_tipo",
                            "lct_serie",
                            "lct_chave_cfe",
                            "lct_chave_cfe_cancelamento",
                            "lct_numero_cfe",
                            "lct_numero_cfe_cancelamento",
                            "lct_xml_cfe",
                            "lct_assinatura_qrcode",
                            "lct_xml_cfe_cancelamento",
                            "lct_assinatura_qrcode_cancelamento",
                            "lct_situacao",
                            "lct_last_status_cod",
                            "lct_last_status"};
        if (tipoData == 1)
            colunas << QStringLiteral("lct_dt_processamento") << QStringLiteral("lct_hr_processamento");
        if (tipoData == 2)
            colunas << QStringLiteral("lct_dt_cancelamento") << QStringLiteral("lct_hr_cancelamento");
        colunas << QStringList{"lct_terminal",
                               "lct_usuario",
                               "lct_id_sat",
                               "lct_vlr_nota",
                               "lct_dt_emissao",
                               "lct_hr_emissao",
                               "lct_dest_empresa",
                               "lct_dest_cliente",
                               "lct_dest_nome",
                               "lct_dest_cpf_cnpj",
                               "lct_caixa",
                               "lct_xml_envio_venda",
                               "lct_xml_envio_cancelamento",
                               "lct_nsu_kv7"};
        QStringList valores, atualiza;
        for (const QString& col : colunas) {
            valores << QLatin1Char(':') + col;
            if (colunas.indexOf(col) >= 4) atualiza << col + QStringLiteral("=:") + col;
        }
        const int c = Canal();
        Envia_SQL(QStringLiteral("insert into satlct (") + colunas.join(QStringLiteral(", ")) +
                  QStringLiteral(") values (") + valores.join(QStringLiteral(", ")) +
                  QStringLiteral(") on duplicate key update ") + atualiza.join(QStringLiteral(", ")));
        Instr_SQLInteiro(c, 1, r.Chave.FG);
        Instr_SQLInteiro(c, 0, r.Chave.Nota);
        Instr_SQLInteiro(c, 0, r.Chave.Tipo);
        Instr_SQL(c, 0, SQL_TEXTO, r.Chave.Serie);
        Instr_SQL(c, 0, SQL_TEXTO, r.lct_chave_cfe.left(44));
        Instr_SQL(c, 0, SQL_TEXTO, r.lct_chave_cfe_cancelamento.left(44));
        Instr_SQLInteiro(c, 0, r.lct_numero_cfe);
        Instr_SQLInteiro(c, 0, r.lct_numero_cfe_cancelamento);
        for (int i = 0; i < 4; ++i) Instr_SQL(c, 0, SQL_TEXTO, QString());
        Instr_SQLInteiro(c, 0, r.lct_situacao);
        Instr_SQLInteiro(c, 0, r.lct_last_status_cod);
        Instr_SQL(c, 0, SQL_TEXTO, r.lct_last_status);
        if (tipoData == 1) {
            Instr_SQL(c, 0, SQL_DATA, DateUtil::textoData(r.lct_dt_processamento));
            Instr_SQL(c, 0, SQL_TEXTO, r.lct_hr_processamento);
        } else if (tipoData == 2) {
            Instr_SQL(c, 0, SQL_DATA, DateUtil::textoData(r.lct_dt_cancelamento));
            Instr_SQL(c, 0, SQL_TEXTO, r.lct_hr_cancelamento);
        }
        Instr_SQL(c, 0, SQL_TEXTO, r.lct_terminal);
        Instr_SQL(c, 0, SQL_TEXTO, r.lct_usuario);
        Instr_SQLInteiro(c, 0, r.lct_id_sat);
        Instr_SQLDecimal(c, 0, r.lct_vlr_nota.raw(), 4);
        Instr_SQL(c, 0, SQL_DATA, DateUtil::textoData(r.lct_dt_emissao.date()));
        Instr_SQL(c, 0, SQL_TEXTO, r.lct_hr_emissao);
        Instr_SQLInteiro(c, 0, r.lct_dest_empresa);
        Instr_SQLInteiro(c, 0, r.lct_dest_cliente);
        Instr_SQL(c, 0, SQL_TEXTO, r.lct_dest_nome.left(40));
        Instr_SQL(c, 0, SQL_TEXTO, r.lct_dest_cpf_cnpj);
        Instr_SQLInteiro(c, 0, r.lct_caixa);
        Instr_SQL(c, 0, SQL_TEXTO, QString());
        Instr_SQL(c, 0, SQL_TEXTO, QString());
        Instr_SQL(c, 0, SQL_TEXTO, r.lct_nsu_kv7.isEmpty() ? QStringLiteral("0") : r.lct_nsu_kv7);
        Exec_SQL(c, EXEC_EXECUTAR);

        QString longos[] = {r.lct_xml_cfe,
                            r.lct_assinatura_qrcode,
                            r.lct_xml_cfe_cancelamento,
                            r.lct_assinatura_qrcode_cancelamento,
                            r.lct_xml_envio_venda,
                            r.lct_xml_envio_cancelamento};
        for (QString& t : longos) t.remove(QChar(3));
        QStringList concat;
        for (const char* col : kLongosSAT)
            concat << QStringLiteral("%1 = concat(%1, :%1)").arg(QLatin1String(col));
        const QString sql =
            QStringLiteral("update satlct set ") + concat.join(QStringLiteral(", ")) +
            QStringLiteral(" where lct_fg=:fg and lct_nota=:nota and lct_tipo=:tipo and lct_serie=:serie ");
        qsizetype inicio = 0;
        bool resta = true;
        while (resta) {
            Envia_SQL(sql);
            int posicao = 0;
            resta = false;
            for (const QString& t : longos) {
                Instr_SQLPChar(c, posicao++, t.mid(inicio, kPedacoSAT));
                if (t.size() > inicio + kPedacoSAT) resta = true;
            }
            Instr_SQLInteiro(c, 0, r.Chave.FG);
            Instr_SQLInteiro(c, 0, r.Chave.Nota);
            Instr_SQLInteiro(c, 0, r.Chave.Tipo);
            Instr_SQL(c, 0, SQL_TEXTO, r.Chave.Serie);
            Exec_SQL(c, EXEC_EXECUTAR);
            inicio += kPedacoSAT;
        }
        status.clear();
    });
}

void TClass_SAT::ImprimirExtratoTeste(const TReg_ChaveNotaTipo& chave, std::uint8_t tipo, bool homologacao,
                                      bool reimpressao, QString& status) {
    QString passo = QStringLiteral("1");
    try {
        status = Status::kErroDefault;
        std::unique_ptr<IImpressoraExtratoSAT> impressora;
        const auto liberar = [&] {
            passo += QStringLiteral(".F-1");
            if (impressora) {
                passo += QStringLiteral("-2");
                impressora->LiberarImpressora();
                impressora.reset();
            }
            passo += QStringLiteral("-3");
        };
        try {
            passo = QStringLiteral("2");
            if (Criar_ImpressoraSAT()) impressora = Criar_ImpressoraSAT()();
            if (!impressora) {
                status = QStringLiteral("Falha na comunicação com a impressora térmica.\r\nVerifique!");
            } else {
                passo = QStringLiteral("3");
                const QString resultado = impressora->ImprimirExtrato(chave, tipo, homologacao, reimpressao);
                status = resultado == Status::kErroDefault ? QStringLiteral("Erro ao imprimir o extrato S@T.")
                                                           : resultado;
            }
        } catch (...) {
            liberar();
            throw;
        }
        liberar();
    } catch (const Exception& e) {
        Raise_Erro(QStringLiteral("ImprimirExtratoTeste(") + passo + QLatin1Char(')'), e);
    } catch (const std::exception& e) {
        Raise_Erro(QStringLiteral("ImprimirExtratoTeste(") + passo + QLatin1Char(')'), e);
    }
}
