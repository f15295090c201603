/*
 * Records movements of controlled products in the estpsi table and keeps their quarterly totals in
 * psisld. The kEstpsi table pairs each estpsi column with a writer, which turns a record field
 * into bound text, and a reader, which fills the field back, so Grava and Move_Sql_To_Record share
 * one description of the row. A save goes through Gravar_Alterar for permission and validation,
 * then Gravar, which numbers new rows, writes them, shifts the balance by the change in quantity
 * and registers the lot. The inclusao_ flag picks insert or update throughout, and atual_ keeps
 * the last saved record as the baseline for the next update. Suprimir reverses the balance of
 * matching rows and marks them suppressed with an errata note.
 */
#include "products/uClass_Psicotropico.h"

#include <functional>

#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_Cidade.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"

namespace {

using LeituraCampos::Texto;

// Filled with the name of the missing field. Valida_Informacao, Atualiza_Saldo and Suprimir report
// their first failed check through it.
const QString kFalta = QStringLiteral("Falta informar %1");

QString numero(std::int64_t v) {
    return QString::number(v);
}

// A date text that is not one binds null.
QString dataTexto(const QDate& d) {
    return d.isValid() ? DateUtil::textoData(d) : QString();
}

// 3-digit code followed by the text.
QString orgao(std::int32_t codigo, const QString& texto) {
    // Read back by leOrgao, which takes the code from the first three characters and the text from
    // the following ten, so both directions must agree on a width of three.
    return Alinha_Str(numero(codigo), 3, false) + texto;
}

// The code (1 when the first three characters are no number) and the text of a stored issuing body.
void leOrgao(const QString& coluna, std::int32_t& codigo, QString& texto) {
    // Example: "012ABC" gives code 12 and text "ABC"; "SSP" has no digit, so its code falls to 1
    // and the whole column becomes the text. A digit anywhere in the column, not only in the first
    // three characters, selects the split form.
    codigo = LeituraCampos::InteiroOuPadrao(coluna.left(3), 1);
    bool temDigito = false;
    for (QChar c : coluna) temDigito = temDigito || c.isDigit();
    texto = temDigito ? coluna.mid(3, 10) : coluna;
}

// Only the first ten characters are parsed, so a date followed by a time reads as its date.
// Anything unparseable becomes a null date instead of an error, unlike leEmissao.
QDate dataLeniente(int canal, const char* coluna) {
    const QDate d = DateUtil::dataDeTexto(Texto(canal, QString::fromLatin1(coluna)).left(10));
    return d.isValid() ? d : QDate();
}

// Picks the psisld column that a movement sign adds to. Every sign other than Entrada, Saida and
// Perda falls to SLD_TRANSF; Atualiza_Saldo handles Geral before calling this, so Geral never
// reaches it from this file.
QString colunaSaldo(std::uint8_t sinal) {
    switch (sinal) {
        case SinalPsi::Entrada:
            return QStringLiteral("SLD_ENTRADA");
        case SinalPsi::Saida:
            return QStringLiteral("SLD_SAIDA");
        case SinalPsi::Perda:
            return QStringLiteral("SLD_PERDAS");
        default:
            return QStringLiteral("SLD_TRANSF");
    }
}

using R = TReg_ESTPSI;
// Writers for kEstpsi. Each template is bound to a pointer to a record member and returns the text
// bound for that column, as a number, raw text, a date (null when invalid) or a 0/1 flag.
template <auto M>
QString num(const R& r) {
    return numero(r.*M);
}
template <auto M>
QString txt(const R& r) {
    return r.*M;
}
template <auto M>
QString dia(const R& r) {
    return dataTexto(r.*M);
}
// Paired with leFlag, which treats only the text "1" as true, so the two rely on BoolToStr01
// writing "1" for true.
template <auto M>
QString flag(const R& r) {
    return TClass_Base::BoolToStr01(r.*M);
}

// Readers for kEstpsi share one signature so the table can hold them; none of them uses the third
// argument. estrito reads through LeituraCampos::Inteiro, and padrao reads through InteiroPadrao
// with 0 as the fallback. Both cast to the member's own type, so a value wider than that type is
// narrowed by the cast.
template <auto M>
void estrito(int canal, const char* coluna, std::int64_t, R& r) {
    r.*M = static_cast<std::decay_t<decltype(r.*M)>>(LeituraCampos::Inteiro(canal, QLatin1String(coluna)));
}
template <auto M>
void padrao(int canal, const char* coluna, std::int64_t, R& r) {
    r.*M = static_cast<std::decay_t<decltype(r.*M)>>(
        LeituraCampos::InteiroPadrao(canal, QLatin1String(coluna), 0));
}
template <auto M>
void leTexto(int canal, const char* coluna, std::int64_t, R& r) {
    r.*M = Texto(canal, QLatin1String(coluna));
}
// Dates other than the emission date go through dataLeniente, so a blank or bad value leaves the
// member null rather than stopping the read.
template <auto M>
void leDia(int canal, const char* coluna, std::int64_t, R& r) {
    r.*M = dataLeniente(canal, coluna);
}
template <auto M>
void leFlag(int canal, const char* coluna, std::int64_t, R& r) {
    r.*M = Texto(canal, QLatin1String(coluna)) == u"1";
}
// Splits one stored column into member M (the code) and member N (the text) through the
// three-argument leOrgao above.
template <auto M, auto N>
void leOrgao(int canal, const char* coluna, std::int64_t, R& r) {
    leOrgao(Texto(canal, QLatin1String(coluna)), r.*M, r.*N);
}
// The emission date is part of the key, so unlike the other dates an unreadable value throws and
// aborts the read of the whole row.
void leEmissao(int canal, const char* coluna, std::int64_t, R& r) {
    r.DtEmissao = DateUtil::dataDeTexto(Texto(canal, QLatin1String(coluna)));
    if (!r.DtEmissao.isValid()) throw Exception(QStringLiteral("psi_dt_emissao não é uma data válida"));
}
// Numbers outside 0 to 3 make GetBaseOper_By_NumTipo throw, so one bad psi_base_oper value fails
// the read.
void leBaseOper(int canal, const char* coluna, std::int64_t, R& r) {
    r.BaseOper =
        TClass_Psicotropico::GetBaseOper_By_NumTipo(LeituraCampos::Inteiro(canal, QLatin1String(coluna)));
}
// An out-of-range stored reason does not fail the read, because Get_MotivoPerda_ByNum turns it
// into 2.
void leMotivoPerda(int canal, const char* coluna, std::int64_t, R& r) {
    r.MotivoPerda =
        TClass_Psicotropico::Get_MotivoPerda_ByNum(LeituraCampos::Inteiro(canal, QLatin1String(coluna)));
}
void leObservacao(int canal, const char* coluna, std::int64_t, R& r) {
    r.Observacao = LeituraCampos::TextoLongo(canal, QLatin1String(coluna));
}
// Surrounding blanks are dropped on read only; the writer stores RegMS as given.
void leRegMS(int canal, const char* coluna, std::int64_t, R& r) {
    r.RegMS = Texto(canal, QLatin1String(coluna)).trimmed();
}

// The columns of a movement, its key first; an insert writes them all, an update those that
// changed, and a read gives each back by its reader.
const MapaLinha::TabelaAcesso<R> kEstpsi = {
    {"psi_fg", "psi_fg", SQL_INTEIRO, num<&R::FG>, nullptr, true, nullptr, estrito<&R::FG>},
    {"psi_dt_emissao", "psi_dt_emissao", SQL_DATA, dia<&R::DtEmissao>, nullptr, true, nullptr, leEmissao},
    {"psi_codigo", "psi_codigo", SQL_INTEIRO, num<&R::Codigo>, nullptr, true, nullptr, estrito<&R::Codigo>},
    {"psi_sequencia", "psi_sequencia", SQL_INTEIRO, num<&R::Sequencia>, nullptr, true, nullptr,
     estrito<&R::Sequencia>},
    {"psi_sub_seq", "psi_sub_seq", SQL_INTEIRO, num<&R::SubSeq>, nullptr, true, nullptr, estrito<&R::SubSeq>},
    {"psi_key", "psi_key", SQL_INTEIRO, num<&R::Key>, nullptr, true, nullptr, estrito<&R::Key>},
    {"psi_empresa", "psi_empresa", SQL_INTEIRO,
     [](const R& r) { return numero(LeituraCampos::Inteiro64OuPadrao(r.Empresa)); }, nullptr, false, nullptr,
     leTexto<&R::Empresa>},
    {"psi_cod_cliente", "psi_cod_cliente", SQL_INTEIRO,
     [](const R& r) { return numero(LeituraCampos::Inteiro64OuPadrao(r.Cliente)); }, nullptr, false, nullptr,
     leTexto<&R::Cliente>},
    // The names are cut to their column's width, on an update as on an insert.
    {"psi_razao", "psi_razao", SQL_TEXTO, [](const R& r) { return r.Razao.left(40); }, nullptr, false,
     nullptr, leTexto<&R::Razao>},
    {"psi_razao_compr", "psi_razao_compr", SQL_TEXTO, [](const R& r) { return r.RazaoCompr.left(40); },
     nullptr, false, nullptr, leTexto<&R::RazaoCompr>},
    {"psi_endereco", "psi_endereco", SQL_TEXTO, txt<&R::Endereco>, nullptr, false, nullptr,
     leTexto<&R::Endereco>},
    {"psi_fone", "psi_fone", SQL_TEXTO, txt<&R::Fone>, nullptr, false, nullptr, leTexto<&R::Fone>},
    {"psi_cnpj", "psi_cnpj", SQL_TEXTO, txt<&R::CNPJ>, nullptr, false, nullptr, leTexto<&R::CNPJ>},
    {"psi_cnpj_compr", "psi_cnpj_compr", SQL_TEXTO, txt<&R::CNPJCompr>, nullptr, false, nullptr,
     leTexto<&R::CNPJCompr>},
    {"psi_orgao_emi", "psi_orgao_emi", SQL_TEXTO, txt<&R::OrgaoEmi>, nullptr, false, nullptr,
     leTexto<&R::OrgaoEmi>},
    {"psi_nome_medico", "psi_nome_medico", SQL_TEXTO, txt<&R::NomeMedico>, nullptr, false, nullptr,
     leTexto<&R::NomeMedico>},
    {"psi_crm_medico", "psi_crm_medico", SQL_TEXTO, txt<&R::CRMMedico>, nullptr, false, nullptr,
     leTexto<&R::CRMMedico>},
    {"psi_nota", "psi_nota", SQL_INTEIRO, num<&R::Nota>, nullptr, false, nullptr, estrito<&R::Nota>},
    {"psi_serie_nota", "psi_serie_nota", SQL_TEXTO, txt<&R::SerieNota>, nullptr, false, nullptr,
     leTexto<&R::SerieNota>},
    {"psi_qtde", "psi_qtde", SQL_INTEIRO, num<&R::Qtde>, nullptr, false, nullptr, estrito<&R::Qtde>},
    {"psi_sinal", "psi_sinal", SQL_INTEIRO, num<&R::Sinal>, nullptr, false, nullptr, estrito<&R::Sinal>},
    {"psi_vend", "psi_vend", SQL_INTEIRO, num<&R::Vend>, nullptr, false, nullptr, estrito<&R::Vend>},
    {"psi_receita", "psi_receita", SQL_TEXTO, txt<&R::Receita>, nullptr, false, nullptr,
     leTexto<&R::Receita>},
    {"psi_prescrita", "psi_prescrita", SQL_DECIMAL, num<&R::Prescrita>, nullptr, false, nullptr,
     estrito<&R::Prescrita>},
    {"psi_conselho", "psi_conselho", SQL_INTEIRO, num<&R::Conselho>, nullptr, false, nullptr,
     estrito<&R::Conselho>},
    {"psi_base_oper", "psi_base_oper", SQL_INTEIRO,
     [](const R& r) { return numero(TClass_Psicotropico::GetNumBase_By_BaseOper(r.BaseOper)); }, nullptr,
     false, nullptr, leBaseOper},
    {"psi_tipo_nota", "psi_tipo_nota", SQL_INTEIRO, num<&R::TipoNota>, nullptr, false, nullptr,
     estrito<&R::TipoNota>},
    {"psi_expedidor_orgao", "psi_expedidor_orgao", SQL_TEXTO,
     [](const R& r) { return orgao(r.CodExpedidorOrgao, r.ExpedidorOrgao); }, nullptr, false, nullptr,
     leOrgao<&R::CodExpedidorOrgao, &R::ExpedidorOrgao>},
    {"psi_expedidor_orgao_compr", "psi_expedidor_orgao_compr", SQL_TEXTO,
     [](const R& r) { return orgao(r.CodExpedidorOrgaoCompr, r.ExpedidorOrgaoCompr); }, nullptr, false,
     nullptr, leOrgao<&R::CodExpedidorOrgaoCompr, &R::ExpedidorOrgaoCompr>},
    {"psi_expedidor_uf", "psi_expedidor_uf", SQL_TEXTO, txt<&R::ExpedidorUF>, nullptr, false, nullptr,
     leTexto<&R::ExpedidorUF>},
    {"psi_expedidor_uf_compr", "psi_expedidor_uf_compr", SQL_TEXTO, txt<&R::ExpedidorUFCompr>, nullptr, false,
     nullptr, leTexto<&R::ExpedidorUFCompr>},
    {"psi_lote", "psi_lote", SQL_TEXTO, txt<&R::Lote>, nullptr, false, nullptr, leTexto<&R::Lote>},
    {"psi_dt_receita", "psi_dt_receita", SQL_DATA, txt<&R::DtReceita>, nullptr, false, nullptr,
     leTexto<&R::DtReceita>},
    {"psi_motivo_perda", "psi_motivo_perda", SQL_INTEIRO, num<&R::MotivoPerda>, nullptr, false, nullptr,
     leMotivoPerda},
    {"psi_farmaceutico", "psi_farmaceutico", SQL_INTEIRO, num<&R::Farmaceutico>, nullptr, false, nullptr,
     estrito<&R::Farmaceutico>},
    {"psi_dt_venc_lote", "psi_dt_venc_lote", SQL_DATA, txt<&R::DtVencLote>, nullptr, false, nullptr,
     leTexto<&R::DtVencLote>},
    {"psi_situacao", "psi_situacao", SQL_INTEIRO, num<&R::Situacao>, nullptr, false, nullptr,
     padrao<&R::Situacao>},
    {"psi_cidade", "psi_cidade", SQL_INTEIRO, num<&R::Cidade>, nullptr, false, nullptr, padrao<&R::Cidade>},
    {"psi_bairro", "psi_bairro", SQL_INTEIRO, num<&R::Bairro>, nullptr, false, nullptr, padrao<&R::Bairro>},
    {"psi_numero", "psi_numero", SQL_TEXTO, txt<&R::Numero>, nullptr, false, nullptr, leTexto<&R::Numero>},
    {"psi_observacao", "psi_observacao", SQL_TEXTO, txt<&R::Observacao>, nullptr, false, nullptr,
     leObservacao},
    {"psi_inscricao", "psi_inscricao", SQL_TEXTO, txt<&R::Inscricao>, nullptr, false, nullptr,
     leTexto<&R::Inscricao>},
    {"psi_dt_lcto", "psi_dt_lcto", SQL_DATA, dia<&R::DtLcto>, nullptr, false, nullptr, leDia<&R::DtLcto>},
    {"psi_resp_liberacao", "psi_resp_liberacao", SQL_INTEIRO, num<&R::RespLiberacao>, nullptr, false, nullptr,
     padrao<&R::RespLiberacao>},
    {"psi_dt_liberacao", "psi_dt_liberacao", SQL_DATA, dia<&R::DtLiberacao>, nullptr, false, nullptr,
     leDia<&R::DtLiberacao>},
    {"psi_nascto_paciente", "psi_nascto_paciente", SQL_DATA, dia<&R::NasctoPaciente>, nullptr, false, nullptr,
     leDia<&R::NasctoPaciente>},
    {"psi_sexo_paciente", "psi_sexo_paciente", SQL_INTEIRO, num<&R::SexoPaciente>, nullptr, false, nullptr,
     padrao<&R::SexoPaciente>},
    {"psi_uso_medicamento", "psi_uso_medicamento", SQL_INTEIRO, num<&R::UsoMedicamento>, nullptr, false,
     nullptr, padrao<&R::UsoMedicamento>},
    {"psi_reg_ms", "psi_reg_ms", SQL_TEXTO, txt<&R::RegMS>, nullptr, false, nullptr, leRegMS},
    {"psi_dt_recebimento", "psi_dt_recebimento", SQL_DATA, dia<&R::DtRecebimento>, nullptr, false, nullptr,
     leDia<&R::DtRecebimento>},
    {"psi_dt_movimentacao", "psi_dt_movimentacao", SQL_DATA, dia<&R::DtMovimentacao>, nullptr, false, nullptr,
     leDia<&R::DtMovimentacao>},
    {"psi_uso_prolongado", "psi_uso_prolongado", SQL_TEXTO, flag<&R::UsoProlongado>, nullptr, false, nullptr,
     leFlag<&R::UsoProlongado>},
    {"psi_inconsistencia", "psi_inconsistencia", SQL_TEXTO, flag<&R::Inconsistencia>, nullptr, false, nullptr,
     leFlag<&R::Inconsistencia>},
    {"psi_cid", "psi_cid", SQL_TEXTO, txt<&R::CID>, nullptr, false, nullptr, leTexto<&R::CID>},
    {"psi_seq_item_nota", "psi_seq_item_nota", SQL_INTEIRO, num<&R::SeqItemNota>, nullptr, false, nullptr,
     padrao<&R::SeqItemNota>},
};

}  // namespace

// Caches three facts for the object's lifetime. comSerie_, taken from the host parameter, decides
// whether the note series is written and matched. temRecebimento_ records whether estpsi has
// psi_dt_recebimento, so Grava can leave that column out. spCapital_ is computed for the logged-in
// branch, since isSPCapital with empty text uses that branch. The last two constructor arguments
// are unused.
TClass_Psicotropico::TClass_Psicotropico(int canal, void*, bool)
    : TClass_Base(canal, QStringLiteral("TClass_Psicotropico")) {
    // atual_ starts as a default record and stays the update baseline until a successful save
    // replaces it.
    Init_Reg_ESTPSI(atual_);
    comSerie_ = ParametrosHost::SerieNaChave();
    temRecebimento_ = isFieldExists(QStringLiteral("estpsi"), QStringLiteral("psi_dt_recebimento"), 0);
    spCapital_ = isSPCapital(QString());
}

void TClass_Psicotropico::Init_Reg_ESTPSI(TReg_ESTPSI& registro) {
    registro = TReg_ESTPSI();
}

// Keeps 0 to 10 as given; anything else, for example 11 or -1, becomes 2.
std::uint8_t TClass_Psicotropico::Get_MotivoPerda_ByNum(int n) {
    return n >= 0 && n <= 10 ? static_cast<std::uint8_t>(n) : 2;
}

// Inverse of GetNumBase_By_BaseOper: 0 is Geral, 1 Saida, 2 Perda and 3 Transferencia. These are
// the numbers psi_base_oper stores.
BaseOperPsi TClass_Psicotropico::GetBaseOper_By_NumTipo(int n) {
    switch (n) {
        case 0:
            return BaseOperPsi::Geral;
        case 1:
            return BaseOperPsi::Saida;
        case 2:
            return BaseOperPsi::Perda;
        case 3:
            return BaseOperPsi::Transferencia;
        default:
            throw Exception(
                QStringLiteral("Erro em \"GetBaseOper_By_NumTipo\": Número de Base_Oper %1 desconhecido")
                    .arg(n));
    }
}

int TClass_Psicotropico::GetNumBase_By_BaseOper(BaseOperPsi base) {
    switch (base) {
        case BaseOperPsi::Saida:
            return 1;
        case BaseOperPsi::Perda:
            return 2;
        case BaseOperPsi::Transferencia:
            return 3;
        case BaseOperPsi::Geral:
            return 0;
    }
    // Reached only when base holds a value outside the four enumerators, since each named one
    // returns above.
    throw Exception(
        QStringLiteral("Erro em \"GetNumBase_By_BaseOper\": Tipo de Dados [Base_Oper] desconhecido"));
}

// Months 1–3 give 1, 4–6 give 2, and so on: May is (5-1)/3+1 = 2 and December is (12-1)/3+1 = 4.
// Atualiza_Saldo, its caller here, checks that the date is valid first.
int TClass_Psicotropico::Get_Trimestre(const QDate& data) {
    return (data.month() - 1) / 3 + 1;
}

// The message names the logged-in user and the refused action, for example "cadastrar".
QString TClass_Psicotropico::Sem_Acesso(const QString& acao) const {
    return QStringLiteral("Usuário %1 sem acesso a %2").arg(ParametrosHost::UsuarioLogado(), acao);
}

// Sets status to the default error, then returns at the first failing check with that check's
// message. Only a record that passes every check leaves status empty. The prescription date,
// doctor, council and issuing-UF checks apply to Saida movements only.
void TClass_Psicotropico::Valida_Informacao(const TReg_ESTPSI& r, QString& status) const {
    status = Status::kErroDefault;
    const bool saida = r.Sinal == SinalPsi::Saida;
    // Returning this void lambda's call lets each check set status and leave in one statement.
    const auto falta = [&](const QString& nome) { status = kFalta.arg(nome); };
    if (r.FG <= 0) return falta(QStringLiteral("FILIAL"));
    if (r.Codigo <= 0) return falta(QStringLiteral("PRODUTO"));
    // The key is required only on insert; an update keeps the row's existing key.
    if (inclusao_ && r.Key < 1) return falta(QStringLiteral("CAMPO CHAVE \"KEY\""));
    if (saida) {
        // DtReceita is held as text, so it is parsed here only to prove that it is a date.
        if (!DateUtil::dataDeTexto(r.DtReceita).isValid())
            return falta(QStringLiteral("DATA PRESCRIÇÃO/RECEITA"));
        if (r.NomeMedico.trimmed().isEmpty()) return falta(QStringLiteral("NOME DO MEDICO"));
        if (r.CRMMedico.trimmed().isEmpty()) return falta(QStringLiteral("CRM MEDICO"));
        // Council codes 1 to 6 inclusive are accepted.
        if (r.Conselho < 1 || r.Conselho > 6)
            return falta(QStringLiteral("CONSELHO - DEVE SER CRM/CRO/CRV/CRN ou RMS"));
    }
    if (r.Qtde <= 0) return falta(QStringLiteral("QUANTIDADE"));
    // Geral is never accepted as a movement sign. In Atualiza_Saldo it is the sign that overwrites
    // the opening balance SLD_ANTERIOR.
    if (r.Sinal == SinalPsi::Geral) return falta(QStringLiteral("SINAL - NAO DEVE SER \"GERAL\""));
    if (saida) {
        // Each UF is optional; only a non-blank one must pass Valida_UF after trimming.
        for (const QString* uf : {&r.ExpedidorUF, &r.ExpedidorUFCompr})
            if (!uf->trimmed().isEmpty() && !Valida_UF(uf->trimmed())) {
                status = QStringLiteral("UF Emissor do documento de identidade é inválida");
                return;
            }
    }
    status.clear();
}

// Public save path. Permission is checked for the action that inclusao_ selects, and the record is
// validated before Valida_Tabela and Gravar run, so a refused or invalid record writes nothing.
// Errors come back in status, where empty means success.
void TClass_Psicotropico::Gravar_Alterar(const TReg_ESTPSI& registro, bool calculaSequencia,
                                         QString& status) {
    Protege(QStringLiteral("Gravar_Alterar"), [&] {
        status = Status::kErroDefault;
        if (inclusao_ ? !Pode_Cadastrar() : !Pode_Alterar()) {
            status = Sem_Acesso(inclusao_ ? QStringLiteral("cadastrar") : QStringLiteral("alterar"));
            return;
        }
        Valida_Informacao(registro, status);
        if (!status.isEmpty()) return;
        Valida_Tabela(Canal());
        Gravar(registro, calculaSequencia, status);
    });
}

void TClass_Psicotropico::Gravar(const TReg_ESTPSI& registro, bool calculaSequencia, QString& status) {
    // Works on a copy because the sequence, sub-sequence and release date may change before
    // writing, while the caller's record stays as given.
    TReg_ESTPSI r = registro;
    // A release date without the one who released the movement is not kept.
    if (r.RespLiberacao == 0) r.DtLiberacao = QDate();
    const int c = Canal();
    // New rows get the next sequence for the same FG, product and emission date. Existing
    // sequences 1, 2 and 5 give 6, and no row or a null MAX gives 1. Values are bound in the order
    // their placeholders appear.
    if (calculaSequencia && inclusao_) {
        Envia_SQL(
            QStringLiteral("Select max(PSI_SEQUENCIA) as MAX from estpsi where psi_fg=:fg"
                           " and psi_codigo=:cod and psi_dt_emissao=:emiss"));
        MapaLinha::Valores ligacao(c);
        ligacao.add(SQL_INTEIRO, numero(r.FG));
        ligacao.add(SQL_INTEIRO, numero(r.Codigo));
        ligacao.add(SQL_DATA, dataTexto(r.DtEmissao));
        Exec_SQL(c, EXEC_ABRIR);
        r.Sequencia = (Exec_SQL(c, EXEC_EOF) ? 0 : LeituraCampos::InteiroOuPadrao(Texto(c, "MAX"), 0)) + 1;
        // The sub-sequence is reset to 0 unless CaixaOffLine is on, in which case the caller's
        // value is kept.
        if (!ParametrosHost::Ligado(ParametroHost::CaixaOffLine)) r.SubSeq = 0;
    }
    // The balance moves by the change in quantity: updating a saved 10 to 12 adds 2, while an
    // insert adds the whole quantity. The column is chosen by the new sign.
    const std::int32_t anterior = inclusao_ ? 0 : atual_.Qtde;
    // The row is written before the balance. If the balance or lot step fails, the method returns
    // with status set and atual_ left as it was.
    Grava(r);
    Atualiza_Saldo(r.FG, r.Codigo, r.Qtde - anterior, r.DtEmissao, r.Sinal, false, status);
    if (!status.isEmpty()) return;
    TClass_Lote::Inserir_ESTLOT1_ByTexto(c, r.FG, r.Codigo, r.Lote, r.FabricacaoLote, r.DtVencLote, r.RegMS,
                                         status);
    if (!status.isEmpty()) return;
    // atual_ is replaced only after every step succeeds, so the next update diffs against the last
    // fully saved record.
    atual_ = r;
    status.clear();
}

void TClass_Psicotropico::Grava(const TReg_ESTPSI& r) {
    // Left out: the series where the key has none, the receipt date where the table lacks it.
    const auto escreve = [&](const char* coluna) {
        const QLatin1String c(coluna);
        if (c == QLatin1String("psi_serie_nota")) return comSerie_;
        if (c == QLatin1String("psi_dt_recebimento")) return temRecebimento_;
        return true;
    };
    // On insert the record is compared with itself, and insere writes every column that escreve
    // allows. On update the record is compared with atual_, so only changed columns are set.
    const MapaLinha::Linha l = MapaLinha::linhaMudancas(
        QStringLiteral("estpsi"), kEstpsi, r, inclusao_ ? r : atual_, [](auto&&...) {}, escreve);
    if (inclusao_)
        l.insere(Canal());
    else
        l.atualizaMudadas(Canal());  // nothing changed: no statement
}

// Adds or subtracts a quantity on the psisld row for the product's quarter and year, or sets it
// for Geral, always with sequence 0. It repeats the permission check, so it can refuse on its own
// when called from Gravar or Suprimir.
void TClass_Psicotropico::Atualiza_Saldo(std::int32_t filial, std::int32_t codigo, std::int32_t quantidade,
                                         const QDate& data, std::uint8_t sinal, bool subtrair,
                                         QString& status) {
    Protege(QStringLiteral("Atualiza_Saldo"), [&] {
        status = Status::kErroDefault;
        if (inclusao_ ? !Pode_Cadastrar() : !Pode_Alterar()) {
            status = Sem_Acesso(inclusao_ ? QStringLiteral("cadastrar") : QStringLiteral("alterar"));
            return;
        }
        if (filial <= 0) return void(status = kFalta.arg(QStringLiteral("FILIAL")));
        if (!data.isValid()) return void(status = kFalta.arg(QStringLiteral("DATA EMISSÃO")));
        if (codigo <= 0) return void(status = kFalta.arg(QStringLiteral("CODIGO PRODUTO")));
        // A zero quantity changes nothing unless the sign is Geral, and signs numerically above
        // Geral are ignored. Both cases count as success.
        if ((quantidade == 0 && sinal != SinalPsi::Geral) || sinal > SinalPsi::Geral) {
            status.clear();
            return;
        }
        QString sql;
        if (sinal == SinalPsi::Geral) {
            sql = QStringLiteral("Update psisld set SLD_ANTERIOR=:QTD");
        } else {
            const QString col = colunaSaldo(sinal);
            // For Saida without subtrair this builds "Update psisld set SLD_SAIDA=SLD_SAIDA",
            // padded with blanks to 44 characters, then appends "+ :QTD". Setting subtrair turns
            // the plus into a minus.
            sql = (QStringLiteral("Update psisld set ") + col + u'=' + col).leftJustified(44, u' ') +
                  (subtrair ? QStringLiteral("-") : QStringLiteral("+")) + QStringLiteral(" :QTD");
        }
        sql += QStringLiteral(
            " where sld_fg=:fg and sld_codigo=:cod and sld_sequencia=:seq "
            "   and sld_trimestre=:tri and sld_ano=:ano ");
        const int c = Canal();
        // Binds in placeholder order: quantity, FG, product, sequence 0, quarter, then year.
        // Returns the number of affected rows.
        const auto atualiza = [&] {
            Envia_SQL(sql);
            MapaLinha::Valores ligacao(c);
            ligacao.add(SQL_INTEIRO, numero(quantidade));
            ligacao.add(SQL_INTEIRO, numero(filial));
            ligacao.add(SQL_INTEIRO, numero(codigo));
            ligacao.add(SQL_INTEIRO, QStringLiteral("0"));
            ligacao.add(SQL_INTEIRO, numero(Get_Trimestre(data)));
            ligacao.add(SQL_INTEIRO, numero(data.year()));
            Exec_SQL(c, EXEC_EXECUTAR);
            return Get_LastColunas_Afetadas(c);
        };
        // When no quarter row exists yet for a movement, a row with every total at zero is
        // inserted and the same update runs again. For Geral with no row nothing is inserted, so
        // the call changes nothing.
        if (atualiza() == 0 && sinal != SinalPsi::Geral) {
            MapaLinha::Linha(QStringLiteral("psisld"))
                .inteiro("SLD_FG", "FG", filial)
                .inteiro("SLD_CODIGO", "CODIGO", codigo)
                .inteiro("SLD_SEQUENCIA", "SEQ", 0)
                .inteiro("SLD_TRIMESTRE", "TRIMESTRE", Get_Trimestre(data))
                .inteiro("SLD_ANO", "ANO", data.year())
                .expressao("SLD_ANTERIOR", "0")
                .expressao("SLD_ENTRADA", "0")
                .expressao("SLD_SAIDA", "0")
                .expressao("SLD_PERDAS", "0")
                .expressao("SLD_TRANSF", "0")
                .insere(c);
            atualiza();
        }
        status.clear();
    });
}

// Reverses the balance of the estpsi rows matching r and marks them suppressed. Rows are matched
// either by full key when porChave is set, or by company, client, note, sign and seller. The
// errata, which must be at least 15 characters, is appended to each row's observation.
void TClass_Psicotropico::Suprimir(const TReg_ESTPSI& r, bool porChave, const QString& errata,
                                   QString& status) {
    Protege(QStringLiteral("Suprimir"), [&] {
        status = Status::kErroDefault;
        if (!Pode_Excluir()) return void(status = Sem_Acesso(QStringLiteral("excluir")));
        if (r.FG <= 0) return void(status = kFalta.arg(QStringLiteral("FILIAL")));
        if (!r.DtEmissao.isValid()) return void(status = kFalta.arg(QStringLiteral("DATA EMISSÃO")));
        if (r.Codigo <= 0) return void(status = kFalta.arg(QStringLiteral("CODIGO PRODUTO")));
        if (errata.size() < 15)
            return void(status = QStringLiteral("A Errata deve conter 15 ou mais caracteres!"));
        if (porChave && r.Sequencia <= 0) return void(status = kFalta.arg(QStringLiteral("SEQUENCIA")));
        if (porChave && r.SubSeq < 0) return void(status = kFalta.arg(QStringLiteral("SUB SEQUENCIA")));
        const int c = Canal();
        // The left join supplies psi_dt_fabricacao_lote, which Move_Sql_To_Record reads into
        // FabricacaoLote.
        QString sql = QStringLiteral(
            " select estpsi.*,estlot1.lot_fabricacao as psi_dt_fabricacao_lote from estpsi left join estlot1"
            " on lot_fg = psi_fg and lot_codigo = psi_codigo and lot_lote = psi_lote"
            " where psi_fg=:fg and psi_dt_emissao=:emissao and psi_codigo=:produto");
        sql += porChave ? QStringLiteral(" and psi_sequencia=:seq and psi_sub_seq=:subseq and psi_key=:key")
                        : QStringLiteral(
                              " and psi_empresa=:convforn and psi_cod_cliente=:cliente"
                              " and psi_nota=:nota and psi_sinal=:sinal and psi_vend=:vendedor");
        // Rows already suppressed stay as they are: a second suppression would reverse their
        // balance twice.
        sql += QStringLiteral(" and psi_situacao<>1");
        // Appended last so its value is bound last below; this order must match the binding.
        if (comSerie_) sql += QStringLiteral(" and psi_serie_nota=:serie");
        Envia_SQL(sql);
        MapaLinha::Valores ligacao(c);
        ligacao.add(SQL_INTEIRO, numero(r.FG));
        ligacao.add(SQL_DATA, dataTexto(r.DtEmissao));
        ligacao.add(SQL_INTEIRO, numero(r.Codigo));
        if (porChave) {
            for (std::int32_t v : {r.Sequencia, r.SubSeq, r.Key}) ligacao.add(SQL_INTEIRO, numero(v));
        } else {
            // Company and client are held as text but compared as integers, converted the same way
            // kEstpsi writes them.
            ligacao.add(SQL_INTEIRO, numero(LeituraCampos::Inteiro64OuPadrao(r.Empresa)));
            ligacao.add(SQL_INTEIRO, numero(LeituraCampos::Inteiro64OuPadrao(r.Cliente)));
            for (std::int32_t v : {r.Nota, std::int32_t(r.Sinal), r.Vend})
                ligacao.add(SQL_INTEIRO, numero(v));
        }
        if (comSerie_) ligacao.add(SQL_TEXTO, r.SerieNota);
        Exec_SQL(c, EXEC_ABRIR);
        QList<TReg_ESTPSI> linhas;
        // All rows are read before any change, because the balance and suppression statements run
        // on the same channel as this open query.
        while (!Exec_SQL(c, EXEC_EOF)) {
            TReg_ESTPSI l;
            Move_Sql_To_Record(l, false, false);
            linhas.append(l);
            Exec_SQL(c, EXEC_PROXIMO);
        }
        for (const TReg_ESTPSI& l : linhas) {
            // Each row's own quantity is taken off under the sign given in r, not the row's stored
            // sign.
            Atualiza_Saldo(l.FG, l.Codigo, l.Qtde, l.DtEmissao, r.Sinal, true, status);
            if (!status.isEmpty()) return;
            // Example: a blank observation becomes just the errata, while "Ajuste" becomes
            // "Ajuste|" followed by the errata.
            const QString obs =
                l.Observacao.trimmed().isEmpty() ? l.Observacao + errata : l.Observacao + u'|' + errata;
            // Matched by the row's full key, so only the row just reversed is marked.
            Envia_SQL(
                QStringLiteral("update estpsi set psi_situacao=1, psi_observacao=:obs "
                               "where psi_fg=:fg and psi_dt_emissao=:data"
                               "  and psi_codigo=:cod and psi_sequencia=:seq"
                               "  and psi_sub_seq=:subseq and psi_key=:key"));
            MapaLinha::Valores supressao(c);
            supressao.longo(obs);
            supressao.add(SQL_INTEIRO, numero(l.FG));
            supressao.add(SQL_DATA, dataTexto(l.DtEmissao));
            for (std::int32_t v : {l.Codigo, l.Sequencia, l.SubSeq, l.Key})
                supressao.add(SQL_INTEIRO, numero(v));
            Exec_SQL(c, EXEC_EXECUTAR);
        }
        status.clear();
    });
}

// Marks every psirec row with the given sale key as situation 1. When no row matches, status is
// still cleared.
void TClass_Psicotropico::Cancelar_PSIREC(const QString& chaveVenda, QString& status) {
    Protege(QStringLiteral("Cancelar_PSIREC"), [&] {
        status = Status::kErroDefault;
        Envia_SQL(QStringLiteral("update psirec set rec_situacao=1  where rec_chave_venda=:chave "));
        MapaLinha::Valores(Canal()).add(SQL_TEXTO, chaveVenda);
        Exec_SQL(Canal(), EXEC_EXECUTAR);
        status.clear();
    });
}

// Fills r from the current row through the kEstpsi readers, so a bad emission date or base
// operation number throws out of here. contado swaps in aggregate quantity columns, and comJoins
// also reads seller and balance columns that only a joined query provides.
void TClass_Psicotropico::Move_Sql_To_Record(TReg_ESTPSI& r, bool comJoins, bool contado) const {
    using namespace LeituraCampos;
    const int c = Canal();
    Init_Reg_ESTPSI(r);
    MapaLinha::le(c, kEstpsi, r);
    if (contado) {
        r.Qtde = Inteiro(c, "psi_qtde_count");
        r.Prescrita = Inteiro(c, "psi_prescrita_count");
    }
    // A missing movement date falls back to the emission date.
    if (!r.DtMovimentacao.isValid()) r.DtMovimentacao = r.DtEmissao;
    // This column is read whether or not comJoins is set; Suprimir's select supplies it through
    // the lot join.
    r.FabricacaoLote = Texto(c, "psi_dt_fabricacao_lote");
    if (!comJoins) return;
    try {
        r.NomeVendedor = Texto(c, "ven_nome");
        // For example, council number 123 with UF SP gives "123/SP".
        r.ConselhoVendedor = Texto(c, "ven_conselho_numero") + u'/' + Texto(c, "ven_uf_conselho");
        const QDate tdp = dataLeniente(c, "tdp_dt_ultimo_balanco");
        const QDate lst = dataLeniente(c, "lst_dt_ultimo_balanco");
        // Takes the later of the two last-balance dates and stores it as text.
        r.UltimoBalanco = dataTexto(std::max(tdp, lst));
    } catch (const std::exception&) {
        r.NomeVendedor.clear();
        r.ConselhoVendedor.clear();
        r.UltimoBalanco.clear();
    }
    // These two fields are read outside the try, so the fallback above does not cover them;
    // trm_status falls back to -1.
    r.DtEnvio = DateUtil::dataHoraDeTexto(Texto(c, "trm_dt_envio"));
    r.StatusEnvio = InteiroPadrao(c, "trm_status", -1);
}

// A blank branch code means the logged-in branch. The branch is first judged by state and
// accent-free city name, so "São Paulo" under "sp" matches. Otherwise its city record is looked up
// and the IBGE field is compared with a fixed code. Any lookup error gives false.
bool TClass_Psicotropico::isSPCapital(const QString& filial) {
    const QString codigo =
        filial.trimmed().isEmpty() ? numero(ParametrosHost::FilialLogada()) : filial.trimmed();
    TClass_Filial f(Canal());
    QString status;
    f.Consultar(codigo, status);
    if (!status.isEmpty()) return false;
    TReg_SCFEMP emp;
    f.Get_Registro(emp);
    if (emp.Estado.trimmed().toUpper() == u"SP" &&
        Remove_Acentos(emp.Cidade).trimmed().toUpper() == u"SAO PAULO")
        return true;
    TClass_Cidade cidade(Canal());
    cidade.Consultar(numero(emp.Cod_Cidade), false, status);
    if (!status.isEmpty()) return false;
    TReg_CARCID cid;
    cidade.Get_Registro(cid);
    return cid.IBGE == 3550308;
}
