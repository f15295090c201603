// The stored NFC-e record of a note: nfcelct with its QR-code row (nfcelct1), the contingency entry
// (nfcelct2, only read) and the technical responsible and CSRT (nfcelct3), the XML compressed and
// appended in pieces.

#include "consumer_fiscal/uClass_NFCe.h"
#include "fiscal/SegredosFiscais.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

const QLatin1String kMarcaXML("+++++");
constexpr qsizetype kPedacoXML = 1024;
constexpr int kTamanhoNome = 40;

const QString kCondicaoChave =
    QStringLiteral(" where lct_fg=:fg and lct_nota=:nota and lct_tipo=:tipo and lct_serie=:serie ");

MapaLinha::Linha chaveLinha(const QString& tabela, std::int32_t fg, std::int32_t nota, std::int32_t tipo,
                            const QString& serie) {
    MapaLinha::Linha l(tabela);
    l.inteiro("lct_fg", "fg", fg)
        .inteiro("lct_nota", "nota", nota)
        .inteiro("lct_tipo", "tipo", tipo)
        .texto("lct_serie", "serie", serie);
    return l;
}

MapaLinha::Linha chaveLinha(const QString& tabela, const TReg_NFCELCT& r) {
    return chaveLinha(tabela, r.lct_fg, r.lct_nota, r.lct_tipo, r.lct_serie);
}

TReg_ChaveNotaTipo chaveDe(const TReg_NFCELCT& r) {
    return TReg_ChaveNotaTipo{r.lct_fg, r.lct_nota, r.lct_tipo, r.lct_serie};
}

QString xmlArmazenado(const QString& xml) {
    return xml.startsWith(kMarcaXML) ? xml : kMarcaXML + Compacta_String(xml);
}

QString n(qint64 v) {
    return QString::number(v);
}

}  // namespace

// ---- reading -----------------------------------------------------------------------------------

void TClass_NFCe::Ligar_Chave(const TReg_ChaveNotaTipo& chave) const {
    MapaLinha::Valores v(Canal());
    v.inteiro(chave.FG);
    v.inteiro(chave.Nota);
    v.inteiro(chave.Tipo);
    v.texto(chave.Serie);
}

void TClass_NFCe::InfoNFe_Consultar(const TReg_ChaveNotaTipo& chave, bool comHoraVenda, QString& status) {
    status = Status::kErroDefault;
    comHoraVenda_ = comHoraVenda;
    Limpa_Registro_NFCELCT(registro_);
    Protege(QStringLiteral("InfoNFe_Consultar"), [&] {
        const int c = Canal();
        QString sql = QStringLiteral(
            "select nfcelct.*, nfcelct1.*, nfcelct2.lct_contingencia_dt_entrada, "
            "nfcelct2.lct_contingencia_hr_entrada, nfcelct2.lct_contingencia_justificativa, "
            "nfcelct3.lct_resptec_id, nfcelct3.lct_csrt_uf, nfcelct3.lct_csrt_id, "
            "nfcelct3.lct_nfce_hashcsrt, "
            "resptecnico.*, csrtuf.*");
        if (comHoraVenda) sql += QStringLiteral(", coalesce(v1.lct_hora, '') as lct_hora");
        sql += QStringLiteral(
            " from nfcelct left join nfcelct1 using (lct_fg, lct_tipo, lct_nota, lct_serie)"
            " left join nfcelct2 using (lct_fg, lct_tipo, lct_nota, lct_serie)"
            " left join nfcelct3 using (lct_fg, lct_tipo, lct_nota, lct_serie)"
            " left join resptecnico on resptecnico.rt_id = nfcelct3.lct_resptec_id"
            " left join csrtuf on csrtuf.csrt_uf = nfcelct3.lct_csrt_uf and csrtuf.csrt_id = "
            "nfcelct3.lct_csrt_id");
        if (comHoraVenda)
            sql += QStringLiteral(
                " left join estlct1v v1 on v1.lct_fg = nfcelct.lct_fg and v1.lct_nota = nfcelct.lct_nota and "
                "v1.lct_serie = nfcelct.lct_serie and v1.lct_tipo = nfcelct.lct_tipo");
        sql += QStringLiteral(
            " where nfcelct.lct_fg = :fg and nfcelct.lct_nota = :nota and nfcelct.lct_tipo = :tipo and "
            "nfcelct.lct_serie = :serie");
        Envia_SQL(sql);
        Ligar_Chave(chave);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        InfoNFCe_MoveSqlToRecord(registro_);
        status.clear();
    });
}

void TClass_NFCe::InfoNFCe_MoveSqlToRecord(TReg_NFCELCT& r) {
    Protege(QStringLiteral("InfoNFCe_MoveSqlToRecord"), [&] {
        const int c = Canal();
        Limpa_Registro_NFCELCT(r);
        r.lct_fg = LC::Inteiro(c, "lct_fg");
        r.lct_nota = LC::Inteiro(c, "lct_nota");
        r.lct_tipo = LC::Inteiro(c, "lct_tipo");
        r.lct_serie = LC::Texto(c, "lct_serie");
        r.lct_chave_nfe = LC::Texto(c, "lct_chave_nfe");
        r.lct_recibo = LC::Texto(c, "lct_recibo");
        r.lct_protocolo_transmissao = LC::Texto(c, "lct_protocolo_transmissao");
        r.lct_protocolo_cancelamento = LC::Texto(c, "lct_protocolo_cancelamento");
        r.lct_xml = LC::TextoLongo(c, "lct_xml");
        r.lct_situacao = LC::Byte(c, "lct_situacao");
        r.lct_last_status_cod = LC::Inteiro(c, "lct_last_status_cod");
        r.lct_last_status = LC::Texto(c, "lct_last_status");
        r.lct_dt_processamento = LC::DataOuNula(c, "lct_dt_processamento");
        r.lct_hr_processamento = LC::Texto(c, "lct_hr_processamento");
        r.lct_terminal = LC::Texto(c, "lct_terminal");
        r.lct_usuario = LC::Texto(c, "lct_usuario");
        r.lct_justificativa_cancelamento = LC::Texto(c, "lct_justificativa_cancelamento");
        r.lct_vlr_nota = LC::Moeda(c, "lct_vlr_nota");
        r.lct_dt_emissao = LC::DataOuNula(c, "lct_dt_emissao");
        r.lct_dest_empresa = LC::Inteiro(c, "lct_dest_empresa");
        r.lct_cod_dest_cliente = LC::Inteiro(c, "lct_cod_dest_cliente");
        r.lct_cliente_nome = LC::Texto(c, "lct_cliente_nome");
        r.lct_cliente_cpf_cnpj = LC::Texto(c, "lct_cliente_cpf_cnpj");
        r.lct_tipo_emissao = LC::Byte(c, "lct_tipo_emissao");
        if (comHoraVenda_) r.lct_hora = LC::Texto(c, "lct_hora");
        r.lct_email_cliente = LC::Texto(c, "lct_email_cliente");
        r.lct_impressao_email = LC::Byte(c, "lct_impressao_email");
        r.lct_nfce_digest_value = LC::Texto(c, "lct_nfce_digest_value");
        r.lct_nfce_chave_seguranca = LC::Texto(c, "lct_nfce_chave_seguranca");
        r.lct_nfce_versao = Currency::fromDbText(LC::Texto(c, "lct_nfce_versao"), Currency::fromRaw(31000));
        r.lct_nfce_qrcode = LC::Texto(c, "lct_nfce_qrcode");
        r.lct_contingencia_dt_entrada = LC::DataOuNula(c, "lct_contingencia_dt_entrada");
        r.lct_contingencia_hr_entrada = LC::Texto(c, "lct_contingencia_hr_entrada").trimmed();
        r.lct_contingencia_justificativa = LC::Texto(c, "lct_contingencia_justificativa").trimmed();
        r.req_numero = LC::Inteiro64Padrao(c, "req_numero", 0);
        r.req_serie = LC::InteiroPadrao(c, "req_serie", 0);
        r.req_status = LC::InteiroPadrao(c, "req_status", 0);
        r.RespTecnico.Id = LC::InteiroPadrao(c, "lct_resptec_id", 0);
        r.RespTecnico.CNPJ = LC::Texto(c, "rt_cnpj");
        r.RespTecnico.Contato = LC::Texto(c, "rt_contato");
        r.RespTecnico.Email = LC::Texto(c, "rt_email");
        r.RespTecnico.Telefone = LC::Texto(c, "rt_telefone");
        r.CSRT.UF = LC::Texto(c, "lct_csrt_uf");
        r.CSRT.Id = LC::InteiroPadrao(c, "lct_csrt_id", 0);
        const QString codigo = LC::Texto(c, "csrt_codigo");
        r.CSRT.Codigo = codigo.isEmpty()
                            ? QString()
                            : Decifra_Segredo(codigo, kSementeCSRT, QStringLiteral("csrt_codigo"));
        r.HashCSRT = LC::Texto(c, "lct_nfce_hashcsrt");
        if (r.lct_xml.startsWith(kMarcaXML)) r.lct_xml = Descompacta_String(r.lct_xml.mid(kMarcaXML.size()));
    });
}

// ---- writing -----------------------------------------------------------------------------------

void TClass_NFCe::InfoNFe_Gravar_Alterar(const TReg_NFCELCT& reg, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("InfoNFe_Gravar_Alterar"), [&] {
        QString leitura;
        InfoNFe_Consultar(chaveDe(reg), false, leitura);
        if (!leitura.isEmpty() && leitura != Status::kEof) {
            AddLogFile(QStringLiteral("Erro ao consultar NFE para gravar/atualizar. Nota:") + n(reg.lct_nota),
                       QStringLiteral("TClass_NFCe"), QString());
            status = leitura;
            return;
        }
        const QString xml = xmlArmazenado(reg.lct_xml);
        if (leitura == Status::kEof) {
            AddLogFile(QStringLiteral("Gravando nfCe") + n(reg.lct_nota), QStringLiteral("TClass_NFCe"),
                       QString());
            Inserir_NFCELCT(reg, xml);
        } else {
            AddLogFile(QStringLiteral("Atualizando nfCe") + n(reg.lct_nota), QStringLiteral("TClass_NFCe"),
                       QString());
            Alterar_NFCELCT(reg, xml);
        }
        Limpa_Campos_Update();
        InfoNFCe_RespTecnicoCSRT_Gravar(chaveDe(reg), reg.RespTecnico, reg.CSRT, reg.HashCSRT, status);
    });
}

void TClass_NFCe::Inserir_NFCELCT(const TReg_NFCELCT& r, const QString& xml) {
    const int c = Canal();
    chaveLinha(QStringLiteral("nfcelct"), r)
        .texto("lct_chave_nfe", "chave_nfe", r.lct_chave_nfe)
        .texto("lct_recibo", "recibo", r.lct_recibo)
        .texto("lct_protocolo_transmissao", "protocolo_transmissao", r.lct_protocolo_transmissao)
        .texto("lct_protocolo_cancelamento", "protocolo_cancelamento", r.lct_protocolo_cancelamento)
        .texto("lct_xml", "xml", QString())
        .inteiro("lct_situacao", "comando", r.lct_situacao)
        .inteiro("lct_last_status_cod", "last_status_cod", r.lct_last_status_cod)
        .texto("lct_last_status", "last_status", r.lct_last_status)
        .data("lct_dt_processamento", "dt_processamento", r.lct_dt_processamento)
        .texto("lct_hr_processamento", "hr_processamento", r.lct_hr_processamento)
        .texto("lct_terminal", "terminal", r.lct_terminal)
        .texto("lct_usuario", "usuario", r.lct_usuario)
        .texto("lct_justificativa_cancelamento", "justificativa", r.lct_justificativa_cancelamento)
        .decimal("lct_vlr_nota", "valor", r.lct_vlr_nota)
        .data("lct_dt_emissao", "emissao", r.lct_dt_emissao)
        .inteiro("lct_dest_empresa", "dest_empresa", r.lct_dest_empresa)
        .inteiro("lct_cod_dest_cliente", "dest_cliente", r.lct_cod_dest_cliente)
        .texto("lct_cliente_nome", "cliente_nome", r.lct_cliente_nome.left(kTamanhoNome))
        .texto("lct_cliente_cpf_cnpj", "cliente_cpf_cnpj", r.lct_cliente_cpf_cnpj)
        .inteiro("lct_tipo_emissao", "tipo_emissao", r.lct_tipo_emissao)
        .texto("lct_email_cliente", "lct_email_cliente", r.lct_email_cliente)
        .inteiro("lct_impressao_email", "lct_impressao_email", r.lct_impressao_email)
        .insere(c);
    chaveLinha(QStringLiteral("nfcelct1"), r)
        .texto("lct_nfce_digest_value", "", r.lct_nfce_digest_value)
        .texto("lct_nfce_chave_seguranca", "", r.lct_nfce_chave_seguranca)
        .decimal("lct_nfce_versao", "", r.lct_nfce_versao)
        .texto("lct_nfce_qrcode", "", r.lct_nfce_qrcode)
        .insere(c);
    Acrescentar_XML(r, xml);
}

void TClass_NFCe::Alterar_NFCELCT(const TReg_NFCELCT& r, const QString& xml) {
    const TReg_NFCELCT& a = registro_;  // the stored record, just read
    Limpa_Campos_Update();
    SQL_Update() = QStringLiteral("update nfcelct set ");
    const auto texto = [&](const char* coluna, const QString& antigo, const QString& novo) {
        Add_Campo_Update(QLatin1String(coluna), antigo, novo, SQL_TEXTO);
    };
    const auto inteiro = [&](const char* coluna, qint64 antigo, qint64 novo) {
        Add_Campo_Update(QLatin1String(coluna), n(antigo), n(novo), SQL_INTEIRO);
    };
    const auto data = [&](const char* coluna, const QDate& antigo, const QDate& novo) {
        Add_Campo_Update(QLatin1String(coluna), DateUtil::textoData(antigo), DateUtil::textoData(novo),
                         SQL_DATA);
    };
    texto("lct_chave_nfe", a.lct_chave_nfe, r.lct_chave_nfe);
    texto("lct_recibo", a.lct_recibo, r.lct_recibo);
    texto("lct_protocolo_transmissao", a.lct_protocolo_transmissao, r.lct_protocolo_transmissao);
    texto("lct_protocolo_cancelamento", a.lct_protocolo_cancelamento, r.lct_protocolo_cancelamento);
    inteiro("lct_situacao", a.lct_situacao, r.lct_situacao);
    inteiro("lct_last_status_cod", a.lct_last_status_cod, r.lct_last_status_cod);
    texto("lct_last_status", a.lct_last_status, r.lct_last_status);
    data("lct_dt_processamento", a.lct_dt_processamento, r.lct_dt_processamento);
    texto("lct_hr_processamento", a.lct_hr_processamento, r.lct_hr_processamento);
    texto("lct_terminal", a.lct_terminal, r.lct_terminal);
    texto("lct_usuario", a.lct_usuario, r.lct_usuario);
    texto("lct_justificativa_cancelamento", a.lct_justificativa_cancelamento,
          r.lct_justificativa_cancelamento);
    Add_Campo_Update(QStringLiteral("lct_vlr_nota"), a.lct_vlr_nota.toString(2), r.lct_vlr_nota.toString(2),
                     SQL_DECIMAL);
    data("lct_dt_emissao", a.lct_dt_emissao, r.lct_dt_emissao);
    inteiro("lct_dest_empresa", a.lct_dest_empresa, r.lct_dest_empresa);
    inteiro("lct_cod_dest_cliente", a.lct_cod_dest_cliente, r.lct_cod_dest_cliente);
    texto("lct_cliente_nome", a.lct_cliente_nome, r.lct_cliente_nome.left(kTamanhoNome));
    texto("lct_cliente_cpf_cnpj", a.lct_cliente_cpf_cnpj, r.lct_cliente_cpf_cnpj);
    inteiro("lct_tipo_emissao", a.lct_tipo_emissao, r.lct_tipo_emissao);
    texto("lct_email_cliente", a.lct_email_cliente, r.lct_email_cliente);
    inteiro("lct_impressao_email", a.lct_impressao_email, r.lct_impressao_email);
    Enviar_Alteracoes(r);

    if (!r.lct_xml.isEmpty()) {
        chaveLinha(QStringLiteral("nfcelct"), r).chave().atualiza(Canal(), QStringLiteral("lct_xml = ''"));
        Acrescentar_XML(r, xml);
    }

    // A record stored without its QR-code row gets one, so that what changed is not lost.
    chaveLinha(QStringLiteral("nfcelct1"), r).insere(Canal(), true);
    SQL_Update() = QStringLiteral("update nfcelct1 set ");
    texto("lct_nfce_digest_value", a.lct_nfce_digest_value, r.lct_nfce_digest_value);
    texto("lct_nfce_chave_seguranca", a.lct_nfce_chave_seguranca, r.lct_nfce_chave_seguranca);
    Add_Campo_Update(QStringLiteral("lct_nfce_versao"), a.lct_nfce_versao.toString(2),
                     r.lct_nfce_versao.toString(2), SQL_DECIMAL);
    texto("lct_nfce_qrcode", a.lct_nfce_qrcode, r.lct_nfce_qrcode);
    Enviar_Alteracoes(r);
}

// An update without a changed column is not sent: a statement with an empty set list would fail
// the whole write (a cancellation after a regenerated XML changes nothing else).
void TClass_NFCe::Enviar_Alteracoes(const TReg_NFCELCT& r) {
    if (!Campos_Update().isEmpty()) {
        SQL_Update() += kCondicaoChave;
        Add_Chave_Update(n(r.lct_fg), SQL_INTEIRO);
        Add_Chave_Update(n(r.lct_nota), SQL_INTEIRO);
        Add_Chave_Update(n(r.lct_tipo), SQL_INTEIRO);
        Add_Chave_Update(r.lct_serie, SQL_TEXTO);
        Execute_Update(Canal());
    }
    Limpa_Campos_Update();
}

void TClass_NFCe::Acrescentar_XML(const TReg_NFCELCT& r, const QString& xml) {
    qsizetype i = 0;
    do {
        chaveLinha(QStringLiteral("nfcelct"), r)
            .chave()
            .longo(QStringLiteral("lct_xml"), QStringLiteral("xml"), xml.mid(i, kPedacoXML))
            .atualiza(Canal(), QStringLiteral("lct_xml = concat(coalesce(lct_xml, ''), :xml)"));
        i += kPedacoXML;
    } while (i < xml.size());
}

void TClass_NFCe::InfoNFCe_RespTecnicoCSRT_Gravar(const TReg_ChaveNotaTipo& chave,
                                                  const TReg_RespTecnico& resp, const TReg_CSRT& csrt,
                                                  const QString& hash, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("InfoNFCe_RespTecnicoCSRT_Gravar"), [&] {
        if (resp.Id > 0 || csrt.Id > 0)
            chaveLinha(QStringLiteral("nfcelct3"), chave.FG, chave.Nota, chave.Tipo, chave.Serie)
                .inteiro("lct_resptec_id", "", resp.Id)
                .texto("lct_csrt_uf", "", csrt.UF)
                .inteiro("lct_csrt_id", "", csrt.Id)
                .texto("lct_nfce_hashcsrt", "", hash)
                .insereOuAtualiza(Canal());
        status.clear();
    });
}

void TClass_NFCe::Get_Last_NFCe_Homologacao(int filial, TReg_ChaveNotaTipo& chave, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Get_Last_NFCe_Homologacao("), [&] {
        const int c = Canal();
        Envia_SQL(
            QStringLiteral("select lct_fg, lct_nota, lct_tipo, lct_serie from estlct1v where lct_fg = :fg "
                           "and lct_tipo in (16) "
                           "order by lct_fg, lct_dt_emissao desc, lct_nota desc limit 1"));
        Instr_SQL(c, 1, SQL_INTEIRO, n(filial));
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        chave = TReg_ChaveNotaTipo{LC::Inteiro(c, "lct_fg"), LC::Inteiro(c, "lct_nota"),
                                   LC::Inteiro(c, "lct_tipo"), LC::Texto(c, "lct_serie")};
        Envia_SQL(QStringLiteral("select lct_fg from nfcelct") + kCondicaoChave);
        Ligar_Chave(chave);
        Exec_SQL(c, EXEC_ABRIR);
        status = Exec_SQL(c, EXEC_EOF) ? Status::kEof : QString();
    });
}
