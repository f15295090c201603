/*
 * Reads employer agreements from the database into TReg_CAREMP and derives the values built on
 * them. Consultar is the entry point. It checks permission and skips the query when the code is
 * the one last read. Otherwise it loads the caremp row through the column table in tabela(),
 * optionally loads the caraut contract lines, and then reads the blocked product types from
 * carempbloqtp. Move_SQL_toRecord then fixes the discounts and the modality text, rebuilding older
 * rows through LibModalidade_Get_By_OldFormat and LibModalidade_Encode. Get_Saldo_Convenio sums
 * unpaid billing with its own query.
 */
#include "customers/uClass_Convenio.h"

#include <cstring>

#include "customers/ClienteUtil.h"
#include "framework/ConversaoEstrita.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

// Length of one encoded modality entry: three code digits, five one-digit flags and four text
// characters, as LibModalidade_Encode writes them.
constexpr int kTamanhoModalidade = 12;

using MapaLinha::Forma;
using MapaLinha::SeNaoNumero;
using MapaLinha::SeVazio;

// A flag set kept as its list of members.
template <TConjuntoFlags TReg_CAREMP::*M>
void leFlags(int canal, const QString& coluna, TReg_CAREMP& r) {
    // The column is read as text and decoded whole, so the member's earlier set is replaced, not
    // merged.
    r.*M = Decode_ConjuntoFlags(LC::Texto(canal, coluna));
}

// The columns of caremp with the rule each is read by, strict unless told; the modality text is
// read by a rule of its own.
const MapaLinha::Tabela<TReg_CAREMP>& tabela() {
    using R = TReg_CAREMP;
    using Leitor = MapaLinha::Funcoes<R>;
    // Built once on the first call and shared by every later read. Move_SQL_toRecord reads the
    // columns in the order of these entries.
    static const MapaLinha::Tabela<R> t{
        "caremp",
        {
            {"emp_empresa", "", Forma::Texto, &R::emp_empresa},
            {"emp_razao", "", Forma::Texto, &R::emp_razao},
            {"emp_endereco", "", Forma::Texto, &R::emp_endereco},
            {"emp_endereco_num", "", Forma::Texto, &R::emp_endereco_num},
            {"emp_bairro", "", Forma::Inteiro, &R::emp_bairro},
            {"emp_telefone", "", Forma::Texto, &R::emp_telefone},
            {"emp_cep", "", Forma::Texto, &R::emp_cep},
            {"emp_cidade", "", Forma::Inteiro, &R::emp_cidade},
            {"emp_cnpj", "", Forma::Texto, &R::emp_cnpj},
            {"emp_inscricao", "", Forma::Texto, &R::emp_inscricao},
            {"emp_desc_vda_aprazo", "", Forma::Dec2, &R::emp_desc_vda_aprazo},
            {"emp_desc_vda_avista", "", Forma::Dec2, &R::emp_desc_vda_avista},
            {"emp_desc_vda_cheque", "", Forma::Dec2, &R::emp_desc_vda_cheque},
            {"emp_desc_vda_cartao", "", Forma::Dec2, &R::emp_desc_vda_cartao},
            {"emp_desc_empresa", "", Forma::Dec2, &R::emp_desc_empresa},
            {"emp_ult_cod_cliente", "", Forma::Inteiro, &R::emp_ult_cod_cliente},
            {"emp_vencimento", "", Forma::Inteiro, &R::emp_vencimento},
            {"emp_fechamento", "", Forma::Inteiro, &R::emp_fechamento},
            {"emp_exportar", "", Forma::Flag01, &R::emp_exportar},
            {"emp_cobrar_juros", "", Forma::Flag01, &R::emp_cobrar_juros},
            {"emp_contato", "", Forma::Texto, &R::emp_contato},
            {"emp_convenio", "", Forma::Inteiro, &R::emp_convenio},
            {"emp_dias_bloquear", "", Forma::Inteiro, &R::emp_dias_bloquear},
            {"emp_mensagem", "", Forma::Texto, &R::emp_mensagem},
            {"emp_modo_pagto1", "", Forma::Inteiro, &R::emp_modo_pagto1, SeVazio{0}},
            {"emp_modo_pagto2", "", Forma::Inteiro, &R::emp_modo_pagto2, SeVazio{0}},
            {"emp_modo_pagto3", "", Forma::Inteiro, &R::emp_modo_pagto3, SeVazio{0}},
            {"emp_modo_pagto4", "", Forma::Inteiro, &R::emp_modo_pagto4, SeVazio{0}},
            {"emp_modo_pagto5", "", Forma::Inteiro, &R::emp_modo_pagto5, SeVazio{0}},
            {"emp_bloq_descto_mp", "", Forma::Texto, &R::emp_bloq_descto_mp},
            {"emp_bloq_alt_desc_cnv_vda", "", Forma::Flag01, &R::emp_bloq_alt_desc_cnv_vda},
            {"emp_carrencia", "", Forma::Inteiro, &R::emp_carrencia},
            {"emp_desc_tp", "", Forma::Flag01, &R::emp_desc_tp},
            {"emp_bloq_avista", "", Forma::Flag01, &R::emp_bloq_avista},
            {"emp_pedir_requisicao", "", Forma::Flag01, &R::emp_pedir_requisicao},
            {"emp_situacao", "", Forma::Inteiro, &R::emp_situacao},
            {"emp_observacao", "", Forma::Texto, &R::emp_observacao},
            {"emp_fg_acesso", "", Forma::Inteiro, &R::emp_fg_acesso},
            {"emp_fat_mes_atual", "", Forma::Inteiro, &R::emp_fat_mes_atual},
            {"emp_lib_desc_promo", "", Forma::Flag01, &R::emp_lib_desc_promo},
            {"emp_bloq_desc_tele", "", Forma::Flag01, &R::emp_bloq_desc_tele},
            {"emp_bloq_fidelidade", "", Forma::Flag01, &R::emp_bloq_fidelidade},
            {"emp_manter_clientes_viaconfig", "", Forma::Flag01, &R::emp_manter_clientes_viaconfig},
            {"emp_exigir_cpf_cnpj", "", Forma::Flag01, &R::emp_exigir_cpf_cnpj},
            {"emp_email", "", Forma::Texto, &R::emp_email},
            {"emp_tabloide", "", Forma::Flag01, &R::emp_tabloide},
            {"emp_dias_lim_pos_vcto", "", Forma::Inteiro, &R::emp_dias_lim_pos_vcto, SeVazio{0}},
            {"emp_fax", "", Forma::Texto, &R::emp_fax},
            {"emp_dt_cadastro", "", Forma::Texto, &R::emp_dt_cadastro},
            {"emp_software_fidelidade", "", Forma::Inteiro, &R::emp_software_fidelidade, SeVazio{0}},
            {"emp_fantasia", "", Forma::Texto, &R::emp_fantasia},
            {"emp_comissao_cod_vend", "", Forma::Inteiro, &R::emp_comissao_cod_vend},
            {"emp_comissao_perc", "", Forma::Dec2, &R::emp_comissao_perc},
            {"emp_banco", "", Forma::Inteiro, &R::emp_banco, SeNaoNumero{0}},
            {"emp_agencia", "", Forma::Texto, &R::emp_agencia},
            {"emp_conta_corrente", "", Forma::Texto, &R::emp_conta_corrente},
            {"emp_conta_corrente_oper", "", Forma::Texto, &R::emp_conta_corrente_oper},
            {"emp_vias_autorizacao", "", Forma::Inteiro, &R::emp_vias_autorizacao},
            {"emp_emitir_nota", "", Forma::Flag01, &R::emp_emitir_nota},
            {"emp_juros_apos_dt_limite", "", Forma::Flag01, &R::emp_juros_apos_dt_limite},
            {"emp_dia_fech_carencia_vcto", "", Forma::Flag01, &R::emp_dia_fech_carencia_vcto},
            {"emp_calculo_limite_credito", "", Forma::Inteiro, &R::emp_calculo_limite_credito},
            {"emp_cod_integracao", "", Forma::Texto, &R::emp_cod_integracao},
            {"emp_exigir_autorizacao_venda", "", Forma::Inteiro, &R::emp_exigir_autorizacao_venda},
            {"emp_subsidio", "", Forma::Dec2, &R::emp_subsidio},
            {"emp_cod_cliente_subsidio", "", Forma::Inteiro, &R::emp_cod_cliente_subsidio},
            {"emp_subsidio_com_receita", "", Forma::Flag01, &R::emp_subsidio_com_receita},
            {"emp_subsidio_somente_titular", "", Forma::Flag01, &R::emp_subsidio_somente_titular},
            {"emp_isentar_taxa_tele_entrega", "", Forma::Flag01, &R::emp_isentar_taxa_tele_entrega},
            {"emp_cod_cnv_emissao_nota_convenio", "", Forma::Inteiro, &R::emp_cod_cnv_emissao_nota_convenio},
            {"emp_venda_pbm_aprazo", "", Forma::Flag01, &R::emp_venda_pbm_aprazo},
            {"emp_praticar_menor_preco", "", Forma::Inteiro, &R::emp_praticar_menor_preco, SeNaoNumero{1}},
            {"emp_complemento", "", Forma::Texto, &R::emp_complemento},
            {"emp_alertatermoconsentimento", "", Forma::Flag01, &R::emp_alertatermoconsentimento},
            {"emp_lgpd_codigo_operacao", "", Forma::Inteiro, &R::emp_lgpd_codigo_operacao, SeNaoNumero{0}},
            {"emp_lgpd_aceite_cliente", "", Forma::Inteiro, &R::emp_lgpd_aceite_cliente, SeNaoNumero{0}},
            {"emp_bloq_tp", "", Leitor{nullptr, leFlags<&R::emp_bloq_tp>}},
            {"emp_grupo_prc_fabrica", "", Leitor{nullptr, leFlags<&R::emp_grupo_prc_fabrica>}},
        }};
    return t;
}

}  // namespace

Currency Desconto_OuAVista(Currency desconto, Currency aVista) {
    // Only the exact value -5 is a marker; any other amount is kept, including zero and other
    // negatives. Example: cheque -5 with cash 3.50 gives 3.50, and cheque 0 stays 0.
    return desconto == Currency::fromInteger(-5) ? aVista : desconto;
}

TConjuntoFlags Decode_ConjuntoFlags(const QString& texto) {
    TConjuntoFlags conjunto;
    // Only the first 24 characters count, and any character other than '1' is ignored. Example:
    // "0101" gives {1, 3}, and an empty text gives an empty set.
    for (int i = 0; i < texto.size() && i < 24; ++i)
        if (texto.at(i) == QLatin1Char('1')) conjunto.insert(static_cast<std::uint8_t>(i));
    return conjunto;
}

TClass_Convenio::TClass_Convenio(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_Convenio")),
      alteraInfo_(std::make_unique<TAltera_Info_ClienteConvenio>()) {
    // Starts from the default record and the "-1" marker, so a later Consultar finds no remembered
    // code. The column probe runs once per object, and Move_SQL_toRecord uses its answer to skip
    // emp_dia_fech_carencia_vcto where the column is absent.
    Init_Reg_CAREMP();
    hasDiaFechCarenciaVcto_ =
        isFieldExists(QStringLiteral("caremp"), QStringLiteral("emp_dia_fech_carencia_vcto"), 0);
}

TClass_Convenio::~TClass_Convenio() = default;

void TClass_Convenio::Init_Reg_CAREMP() {
    // Also clears the contract lines, so a reset never leaves the lines of an earlier agreement
    // beside a default record.
    registro_ = TReg_CAREMP();
    ultimoConsultado_ = QStringLiteral("-1");
    contrato_.clear();
}

void TClass_Convenio::Consultar(const QString& codigo, bool carregarContrato, bool somenteAtivos,
                                QString& status) {
    // Status starts as the generic error and is cleared only on success. If the permission check
    // refuses, whatever status Consulta_Permitida left is returned.
    status = Status::kErroDefault;
    if (!Consulta_Permitida(codigo, QStringLiteral("CÓDIGO DO CONVÊNIO"), status)) return;
    // A repeat of the last code read is answered from the stored record with no query, whatever
    // carregarContrato and somenteAtivos are this time. To force a new read, call Init_Reg_CAREMP
    // or Set_UltimoConsultado first.
    if (codigo == ultimoConsultado_) {
        status.clear();
        return;
    }
    try {
        const int c = Canal();
        Valida_Tabela(c);
        // The marker is dropped before the query, so a failure or a missing row cannot leave the
        // old code remembered against a changed record.
        ultimoConsultado_ = QStringLiteral("-1");
        QString sql = QStringLiteral("select * from caremp where emp_empresa=:emp");
        // With somenteAtivos, only rows whose emp_situacao is 0 or 1 are found; an agreement in
        // any other situation reports kEof, just like a missing code.
        if (somenteAtivos) sql += QStringLiteral(" and emp_situacao in(0,1)");
        Envia_SQL(sql);
        MapaLinha::Valores(c).add(SQL_INTEIRO, codigo);
        Exec_SQL(c, EXEC_ABRIR);
        // When no row is found, the record is reset to defaults with only the asked code filled
        // in. ultimoConsultado_ stays "-1", and the status is kEof rather than empty.
        if (Exec_SQL(c, EXEC_EOF)) {
            Init_Reg_CAREMP();
            registro_.emp_empresa = codigo;
            status = Status::kEof;
            return;
        }
        Move_SQL_toRecord(c);
        // The asked code overwrites the column value, so the record carries the code exactly as
        // the caller passed it.
        registro_.emp_empresa = codigo;
        // This must be set before the contract load, because that load binds ultimoConsultado_ as
        // its agreement code.
        ultimoConsultado_ = codigo;
        if (carregarContrato) {
            // If the contract load fails, its status is returned and the blocked product types are
            // not read.
            Carrega_Contrato_Aut_Debito(status);
            if (!status.isEmpty()) return;
        }
        Envia_SQL(QStringLiteral("select * from carempbloqtp where emp_empresa =:emp"));
        MapaLinha::Valores(c).add(SQL_INTEIRO, codigo);
        Exec_SQL(c, EXEC_ABRIR);
        QStringList tipos;
        while (!Exec_SQL(c, EXEC_EOF)) {
            tipos << LC::TextoLongo(c, QStringLiteral("emp_tipo_produto"));
            Exec_SQL(c, EXEC_PROXIMO);
        }
        // Example: rows with types 3 and 7 give "3,7"; no rows give an empty text.
        registro_.TiposProdutoBloqueados = tipos.join(QLatin1Char(','));
        status.clear();
    } catch (const Exception& e) {
        // Clearing the marker makes the next call with this code query again, whatever failed.
        ultimoConsultado_ = QStringLiteral("-1");
        Raise_Erro(QStringLiteral("Consultar"), e);
    } catch (const std::exception& e) {
        ultimoConsultado_ = QStringLiteral("-1");
        Raise_Erro(QStringLiteral("Consultar"), e);
    }
}

void TClass_Convenio::Move_SQL_toRecord(int c) {
    Protege(QStringLiteral("Move_SQL_toRecord"), [&] {
        TReg_CAREMP r;
        for (const auto& coluna : tabela().colunas)
            if (hasDiaFechCarenciaVcto_ || std::strcmp(coluna.coluna, "emp_dia_fech_carencia_vcto") != 0)
                MapaLinha::le(c, coluna, r, MapaLinha::Leitura::Estrita);
        // Without their own discount, cheque and card take the cash one.
        r.emp_desc_vda_cheque = Desconto_OuAVista(r.emp_desc_vda_cheque, r.emp_desc_vda_avista);
        r.emp_desc_vda_cartao = Desconto_OuAVista(r.emp_desc_vda_cartao, r.emp_desc_vda_avista);

        // The modality text, in the current form; agreements of the older form still read "---".
        QString modalidades = LC::Texto(c, "emp_lib_mod_pgtos");
        // Older rows are rebuilt from the five payment modes and the per-mode discount block text
        // emp_bloq_descto_mp.
        if (modalidades == QLatin1String("---")) modalidades = LibModalidade_Get_By_OldFormat(r);
        modalidades = modalidades.trimmed();
        // Trimming strips the trailing blanks of the last entry's text, so the text is padded back
        // to a whole number of 12-character entries. Example: "00710000AB" has 10 characters and
        // becomes "00710000AB  ", and 20 characters become 24. An empty text, or one that trims to
        // "---", is kept as it is.
        if (!modalidades.isEmpty() && modalidades != QLatin1String("---") &&
            modalidades.size() % kTamanhoModalidade != 0) {
            const qsizetype tamanho = (modalidades.size() / kTamanhoModalidade + 1) * kTamanhoModalidade;
            modalidades = modalidades.leftJustified(tamanho, QLatin1Char(' '));
        }
        r.emp_lib_mod_pgtos = modalidades;
        // The record is replaced only after every column is read, so an exception partway leaves
        // registro_ as it was.
        registro_ = r;
    });
}

void TClass_Convenio::Carrega_Contrato_Aut_Debito(QString& status) {
    // When permission is refused, the method returns Status_SemAcessoConsultar() and leaves
    // contrato_ untouched.
    status = Status::kErroDefault;
    if (!Pode_Consultar()) {
        status = Status_SemAcessoConsultar();
        return;
    }
    Protege(QStringLiteral("Carrega_Contrato_Aut_Debito"), [&] {
        contrato_.clear();
        const int c = Canal();
        Envia_SQL(QStringLiteral("select * from caraut where aut_empresa=:emp order by aut_linha"));
        // The agreement comes from ultimoConsultado_, not from a parameter, so this call belongs
        // after a successful Consultar. On a fresh object it binds "-1".
        MapaLinha::Valores(c).add(SQL_INTEIRO, ultimoConsultado_);
        Exec_SQL(c, EXEC_ABRIR);
        // Lines are kept in aut_linha order, one entry per row.
        while (!Exec_SQL(c, EXEC_EOF)) {
            contrato_ << LC::TextoLongo(c, QStringLiteral("aut_mensagem"));
            Exec_SQL(c, EXEC_PROXIMO);
        }
        // A contract whose lines are all blank is stored as an empty list, so an empty list also
        // covers that case.
        if (contrato_.join(QString()).trimmed().isEmpty()) contrato_.clear();
        status.clear();
    });
}

Currency TClass_Convenio::Get_Saldo_Convenio(const QString& codigo, QDate inicio, QDate fim) {
    return Protege(QStringLiteral("Get_Saldo_Convenio"), [&] {
        // With the SaldoConvenio host parameter off, no query runs and a default Currency is
        // returned.
        if (!ParametrosHost::Ligado(ParametroHost::SaldoConvenio)) return Currency();
        const int c = Canal();
        // Sums unpaid billing (key_pago = 0) whose billing date lies in the range, with both ends
        // included by BETWEEN. An aggregate returns one row even when nothing matches, so a range
        // with no billing still reaches LC::MoedaBranda with a null sum.
        Envia_SQL(
            QStringLiteral("select sum(key_valortotal) as key_valortotal from carkey  where key_empresa = "
                           ":emp and key_pago = 0 "
                           "and (key_dt_cobranca between :data1 and :data2) "));
        MapaLinha::Valores v(c);
        v.add(SQL_INTEIRO, codigo);
        v.add(SQL_DATA, DateUtil::textoData(inicio));
        v.add(SQL_DATA, DateUtil::textoData(fim));
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) return Currency();
        return LC::MoedaBranda(c, QStringLiteral("key_valortotal"));
    });
}

QString TClass_Convenio::LibModalidade_Encode(const TReg_LibModalidade& m, QString& status) {
    status = Status::kErroDefault;
    return Protege(QStringLiteral("LibModalidade_Encode"), [&] {
        QString texto;
        // A code of zero or less encodes as an empty text, yet the status is still cleared.
        if (m.Codigo > 0) {
            // Codes are zero-padded to three digits, and a longer code keeps its first three.
            // Example: 7 gives "007", and 1234 gives "123".
            texto = QString::number(m.Codigo).rightJustified(3, QLatin1Char('0')).left(3);
            // Flag5 is written fifth, before the text, although the struct declares it after
            // Texto. Each flag adds only its first digit, so a value of 12 writes "1".
            for (std::uint8_t f : {m.Flag1, m.Flag2, m.Flag3, m.Flag4, m.Flag5})
                texto += QString::number(f).left(1);
            // The text is padded or cut to exactly four characters. Example: code 7, flags
            // 1,0,0,0,0 and text "AB" give "00710000AB  ", 12 characters.
            texto += m.Texto.leftJustified(4, QLatin1Char(' '), true);
        }
        status.clear();
        return texto;
    });
}

QString TClass_Convenio::LibModalidade_Get_By_OldFormat(const TReg_CAREMP& r) {
    return Protege(QStringLiteral("LibModalidade_Get_By_OldFormat"), [&] {
        const std::int32_t modos[] = {r.emp_modo_pagto1, r.emp_modo_pagto2, r.emp_modo_pagto3,
                                      r.emp_modo_pagto4, r.emp_modo_pagto5};
        QString texto;
        QString status;
        // Slots with mode 0 are skipped, but the index still picks the matching character of
        // emp_bloq_descto_mp. Example: modes 5, 0, 12 with block text "001" give "00500000    "
        // followed by "01210000    ".
        for (int i = 0; i < 5; ++i) {
            if (modos[i] == 0) continue;
            TReg_LibModalidade m;
            m.Codigo = modos[i];
            // All flags are cleared first because the struct defaults them to 1; only Flag1 can
            // come from the old data.
            m.Flag1 = m.Flag2 = m.Flag3 = m.Flag4 = m.Flag5 = 0;
            if (r.emp_bloq_descto_mp.mid(i, 1) == QLatin1String("1")) m.Flag1 = 1;
            // The status of each entry is discarded.
            texto += LibModalidade_Encode(m, status);
        }
        return texto.left(255);
    });
}
