/*
 * Reads payment modalities of a branch from parcmp. Consultar reads one modality into reg_ for
 * Get_Registro; Carrega_ListaModalidade reads each modality of a branch through reg_ and copies it
 * into lista_ for Get_Record_Lista; Localiza_Modo_Pagamento returns a single code.
 * Move_SqlToRecord is the common row reader: a strict column table, nine base-date pairs, the TEF
 * and PBM flag texts, and two optional columns whose presence the constructor checks once. Each
 * reader needs the query already opened and positioned on a row.
 */
#include "masterdata/uClass_Modalidade.h"

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

using MapaLinha::Forma;
using R = TReg_PARCMP;

// The columns that must hold their value: texts, flags and the strict numbers.
const MapaLinha::Tabela<R>& tabela() {
    // Built once on first use and shared by every read; each entry maps a column to the record
    // member through the given form.
    static const MapaLinha::Tabela<R> t{
        "parcmp",
        {
            {"cmp_fg", "cmp_fg", Forma::Inteiro, &R::Filial},
            {"cmp_mod_pgto", "cmp_mod_pgto", Forma::Texto, &R::ModPgto},
            {"cmp_descricao", "cmp_descricao", Forma::Texto, &R::Descricao},
            {"cmp_tipo_modalidade", "cmp_tipo_modalidade", Forma::Inteiro, &R::TipoModalidade},
            {"cmp_perc_desc", "cmp_perc_desc", Forma::Dec4, &R::PercDesc},
            {"cmp_prazo_pre_datado", "cmp_prazo_pre_datado", Forma::Inteiro, &R::PrazoPreDatado},
            {"cmp_grupo1", "cmp_grupo1", Forma::Texto, &R::Grupo1},
            {"cmp_grupo2", "cmp_grupo2", Forma::Texto, &R::Grupo2},
            {"cmp_conta1", "cmp_conta1", Forma::Texto, &R::Conta1},
            {"cmp_conta2", "cmp_conta2", Forma::Texto, &R::Conta2},
            {"cmp_tipo_docto1", "cmp_tipo_docto1", Forma::Texto, &R::TipoDocto1},
            {"cmp_tipo_docto2", "cmp_tipo_docto2", Forma::Texto, &R::TipoDocto2},
            {"cmp_bloq_fidelidade", "cmp_bloq_fidelidade", Forma::Flag01, &R::BloqFidelidade},
            {"cmp_tef_debcred", "cmp_tef_debcred", Forma::Inteiro, &R::TEFDebCred},
            {"cmp_aceitar_entrada", "cmp_aceitar_entrada", Forma::Flag01, &R::AceitarEntrada},
            {"cmp_opcao_bandeiras", "cmp_opcao_bandeiras", Forma::Texto, &R::OpcaoBandeiras},
            {"cmp_opcao_wallets", "cmp_opcao_wallets", Forma::Texto, &R::OpcaoWallets},
            {"cmp_opcao_base_entrada", "cmp_opcao_base_entrada", Forma::Texto, &R::OpcaoBaseEntrada},
            {"cmp_considerar_descto", "cmp_considerar_descto", Forma::Inteiro, &R::ConsiderarDescto},
            {"cmp_emitir_cupom_adicional", "cmp_emitir_cupom_adicional", Forma::Inteiro,
             &R::EmitirCupomAdicional},
            {"cmp_opcao_base_entrada_modalidade", "cmp_opcao_base_entrada_modalidade", Forma::Texto,
             &R::OpcaoBaseEntradaModalidade},
            {"cmp_perc_desc_max_comsenha", "cmp_perc_desc_max_comsenha", Forma::Dec4,
             &R::PercDescMaxComSenha},
            {"cmp_perc_desc_max_coberturaferta", "cmp_perc_desc_max_coberturaferta", Forma::Dec4,
             &R::PercDescMaxCoberturaOferta},
            {"cmp_situacao", "cmp_situacao", Forma::Inteiro, &R::Situacao},
            {"cmp_vlr_minimo_parcela", "cmp_vlr_minimo_parcela", Forma::Dec4, &R::VlrMinimoParcela},
            {"cmp_totalizador_qr_ecf", "cmp_totalizador_qr_ecf", Forma::Texto, &R::TotalizadorQrECF},
            {"cmp_ecom_usar_pixboleto", "cmp_ecom_usar_pixboleto", Forma::Flag01, &R::EcomUsarPixBoleto},
            {"cmp_ecom_grupo", "cmp_ecom_grupo", Forma::Texto, &R::EcomGrupo},
            {"cmp_ecom_conta", "cmp_ecom_conta", Forma::Texto, &R::EcomConta},
            {"cmp_ecom_tipo_docto", "cmp_ecom_tipo_docto", Forma::Texto, &R::EcomTipoDocto},
        }};
    return t;
}

// Ordinal prefixes of the nine base dates of instalments.
constexpr const char* kOrdinais[9] = {"pri", "seg", "ter", "qua", "qui", "sex", "set", "oit", "non"};

}  // namespace

TClass_Modalidade::TClass_Modalidade(int canal) : TClass_Base(canal, QStringLiteral("TClass_Modalidade")) {
    // Checked once here, so a column added to the table later is not seen by this object.
    temChequeTEF_ = isFieldExists(QStringLiteral("parcmp"), QStringLiteral("cmp_cheque_consultar_tef"), 0);
    temSugerirData_ =
        isFieldExists(QStringLiteral("parcmp"), QStringLiteral("cmp_sugerir_data_bom_venda"), 0);
}

void TClass_Modalidade::Consultar(std::int32_t filial, const QString& modalidade, bool somenteAtivas,
                                  QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        // A branch below 1 is replaced by the logged branch from the host parameters before it is
        // bound and stored.
        if (filial < 1)
            filial = LeituraCampos::InteiroEstrito(ParametrosHost::Texto(ParametroHost::FilialLogada));
        Valida_Tabela(Canal());
        Envia_SQL(
            QStringLiteral("select * from parcmp where cmp_fg =:cmp_fg and cmp_mod_pgto =:cmp_mod_pgto") +
            (somenteAtivas ? QStringLiteral(" and cmp_situacao<>1 ") : QString()));
        MapaLinha::Valores valores(Canal());
        valores.add(SQL_INTEIRO, QString::number(filial));
        // Bind order follows the placeholders: branch, then modality.
        valores.add(SQL_INTEIRO, modalidade);
        Exec_SQL(Canal(), EXEC_ABRIR);
        // The key is stored and the status set to EOF before the row check, so on no row reg_
        // holds the new key with the other fields of the previous read.
        status = Status::kEof;
        reg_.Filial = filial;
        reg_.ModPgto = modalidade;
        if (Exec_SQL(Canal(), EXEC_EOF)) return;
        QString s;
        Move_SqlToRecord(s);
        // The caller sees an empty status only when the row was read completely.
        if (s.isEmpty()) status.clear();
    });
}

void TClass_Modalidade::Move_SqlToRecord(QString& status) {
    Protege(QStringLiteral("Move_SqlToRecord"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        using namespace LeituraCampos;
        // The strict read fills most of reg_; the columns below are read one by one.
        MapaLinha::le(c, tabela(), reg_, MapaLinha::Leitura::Estrita);
        for (int i = 0; i < 9; ++i) {
            const QString p = QString::fromLatin1(kOrdinais[i]);
            // The nine prefixes build the names, for example cmp_pri_dt_base_prazo and
            // cmp_pri_jr_dt_base_prazo for index 0.
            reg_.DtBasePrazo[i] = Flag(c, QStringLiteral("cmp_%1_dt_base_prazo").arg(p));
            reg_.JrDtBasePrazo[i] = Moeda(c, QStringLiteral("cmp_%1_jr_dt_base_prazo").arg(p));
        }
        tefHomologado_ = Texto(c, QStringLiteral("cmp_tef_homologado"));
        pbmHomologado_ = Texto(c, QStringLiteral("cmp_pbm_homologado"));
        // The raw texts are kept in the members as well as decoded; a decoding status that is not
        // empty stops the read with the rest of reg_ unfilled.
        Decode_TEF_Homologado(tefHomologado_, reg_.TEFHomologado, status);
        if (!status.isEmpty()) return;
        Decode_PBM_Homologado(pbmHomologado_, reg_.PBMHomologado, status);
        if (!status.isEmpty()) return;
        // Without the column the check is off; without the other column the suggestion below stays
        // on.
        reg_.ChequeConsultarTEF = temChequeTEF_ && Flag(c, QStringLiteral("cmp_cheque_consultar_tef"));
        reg_.SugerirDataBomVenda = !temSugerirData_ || Flag(c, QStringLiteral("cmp_sugerir_data_bom_venda"));
        // A minimum instalment at or below zero is replaced by the raw value 100.
        if (reg_.VlrMinimoParcela <= Currency()) reg_.VlrMinimoParcela = Currency::fromRaw(100);
        reg_.TecnologiaPagamento = BytePadrao(c, QStringLiteral("cmp_tecnologia_pagamento"), 0);
        status.clear();
    });
}

void TClass_Modalidade::Carrega_ListaModalidade(std::int32_t filial, bool porDescricao,
                                                std::uint8_t tecnologia, QString& status) {
    Protege(QStringLiteral("Carrega_ListaModalidade"), [&] {
        status = Status::kErroDefault;
        // Unlike Consultar, a branch of 0 or below is refused here and not replaced by the logged
        // branch.
        if (filial <= 0) {
            status = QStringLiteral("Falta informar %1").arg(QStringLiteral("FILIAL"));
            return;
        }
        // The list is cleared before the query, so an empty result leaves it empty and a failing
        // row leaves the earlier rows in it.
        lista_.clear();
        Valida_Tabela(Canal());
        Envia_SQL(QStringLiteral("select * from parcmp where cmp_fg =:fg ") +
                  (tecnologia != 0 ? QStringLiteral("and cmp_tecnologia_pagamento = :tecpag ") : QString()) +
                  (porDescricao ? QStringLiteral("order by cmp_descricao ")
                                : QStringLiteral("order by cmp_mod_pgto ")));
        MapaLinha::Valores valores(Canal());
        valores.add(SQL_INTEIRO, QString::number(filial));
        // The technology is bound only when its filter was added, keeping the values aligned with
        // the placeholders.
        if (tecnologia != 0) valores.add(SQL_INTEIRO, QString::number(tecnologia));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        for (; !Exec_SQL(Canal(), EXEC_EOF); Exec_SQL(Canal(), EXEC_PROXIMO)) {
            Move_SqlToRecord(status);
            if (!status.isEmpty()) return;
            // Each row passes through reg_, so after the load reg_ holds the last modality listed.
            lista_.push_back(reg_);
        }
        status.clear();
    });
}

void TClass_Modalidade::Get_Record_Lista(int indice, TReg_PARCMP& reg, QString& status) const {
    Protege(QStringLiteral("Get_Record_Lista"), [&] {
        status = Status::kErroDefault;
        // Out-of-range indexes throw inside Protege with the index and the list size.
        if (indice < 0 || indice >= Get_QtdeLista())
            throw Exception(
                QStringLiteral("Índice %1 fora da lista (%2 modalidades)").arg(indice).arg(Get_QtdeLista()));
        reg = lista_[static_cast<std::size_t>(indice)];
        status.clear();
    });
}

int TClass_Modalidade::Localiza_Modo_Pagamento(std::int32_t filial) {
    return Protege(QStringLiteral("Localiza_Modo_Pagamento"), [&] {
        Envia_SQL(QStringLiteral("select cmp_mod_pgto from parcmp where  ") +
                  QStringLiteral("cmp_fg =:Filial and ") + QStringLiteral("cmp_tipo_modalidade= 0 and ") +
                  QStringLiteral("cmp_situacao = 0 limit 1 "));
        // The temporary binds the branch to the only placeholder.
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, QString::number(filial));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) return 0;
        // Without an ORDER BY, the row returned is whichever the server yields first; a code that
        // is not a number reads as 0.
        return LeituraCampos::InteiroPadrao(Canal(), QStringLiteral("cmp_mod_pgto"), 0);
    });
}
