#include "customers/uClass_Convenio.h"

#include "customers/ClienteUtil.h"
#include "framework/ConversaoEstrita.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

constexpr int kTamanhoModalidade = 12;

}  // namespace

Currency Desconto_OuAVista(Currency desconto, Currency aVista) {
    return desconto == Currency::fromInteger(-5) ? aVista : desconto;
}

TConjuntoFlags Decode_ConjuntoFlags(const QString& texto) {
    TConjuntoFlags conjunto;
    for (int i = 0; i < texto.size() && i < 24; ++i)
        if (texto.at(i) == QLatin1Char('1')) conjunto.insert(static_cast<std::uint8_t>(i));
    return conjunto;
}

TClass_Convenio::TClass_Convenio(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_Convenio")),
      alteraInfo_(std::make_unique<TAltera_Info_ClienteConvenio>()) {
    Init_Reg_CAREMP();
    hasDiaFechCarenciaVcto_ =
        isFieldExists(QStringLiteral("caremp"), QStringLiteral("emp_dia_fech_carencia_vcto"), 0);
}

TClass_Convenio::~TClass_Convenio() = default;

void TClass_Convenio::Init_Reg_CAREMP() {
    registro_ = TReg_CAREMP();
    ultimoConsultado_ = QStringLiteral("-1");
    contrato_.clear();
}

void TClass_Convenio::Consultar(const QString& codigo, bool carregarContrato, bool somenteAtivos,
                                QString& status) {
    status = Status::kErroDefault;
    if (!Consulta_Permitida(codigo, QStringLiteral("CÓDIGO DO CONVÊNIO"), status)) return;
    if (codigo == ultimoConsultado_) {
        status.clear();
        return;
    }
    try {
        const int c = Canal();
        Valida_Tabela(c);
        ultimoConsultado_ = QStringLiteral("-1");
        QString sql = QStringLiteral("select * from caremp where emp_empresa=:emp");
        if (somenteAtivos) sql += QStringLiteral(" and emp_situacao in(0,1)");
        Envia_SQL(sql);
        Instr_SQL(c, 1, SQL_INTEIRO, codigo);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            Init_Reg_CAREMP();
            registro_.emp_empresa = codigo;
            status = Status::kEof;
            return;
        }
        Move_SQL_toRecord(c);
        registro_.emp_empresa = codigo;
        ultimoConsultado_ = codigo;
        if (carregarContrato) {
            Carrega_Contrato_Aut_Debito(status);
            if (!status.isEmpty()) return;
        }
        Envia_SQL(QStringLiteral("select * from carempbloqtp where emp_empresa =:emp"));
        Instr_SQL(c, 1, SQL_INTEIRO, codigo);
        Exec_SQL(c, EXEC_ABRIR);
        QStringList tipos;
        while (!Exec_SQL(c, EXEC_EOF)) {
            tipos << Ret_Parametro(c, QStringLiteral("emp_tipo_produto"));
            Exec_SQL(c, EXEC_PROXIMO);
        }
        registro_.TiposProdutoBloqueados = tipos.join(QLatin1Char(','));
        status.clear();
    } catch (const Exception& e) {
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
        r.emp_empresa = LC::Texto(c, "emp_empresa");
        r.emp_razao = LC::Texto(c, "emp_razao");
        r.emp_endereco = LC::Texto(c, "emp_endereco");
        r.emp_endereco_num = LC::Texto(c, "emp_endereco_num");
        r.emp_bairro = LC::Inteiro(c, "emp_bairro");
        r.emp_telefone = LC::Texto(c, "emp_telefone");
        r.emp_cep = LC::Texto(c, "emp_cep");
        r.emp_cidade = LC::Inteiro(c, "emp_cidade");
        r.emp_cnpj = LC::Texto(c, "emp_cnpj");
        r.emp_inscricao = LC::Texto(c, "emp_inscricao");
        r.emp_desc_vda_aprazo = LC::Moeda(c, "emp_desc_vda_aprazo");
        r.emp_desc_vda_avista = LC::Moeda(c, "emp_desc_vda_avista");
        r.emp_desc_vda_cheque = Desconto_OuAVista(LC::Moeda(c, "emp_desc_vda_cheque"), r.emp_desc_vda_avista);
        r.emp_desc_vda_cartao = Desconto_OuAVista(LC::Moeda(c, "emp_desc_vda_cartao"), r.emp_desc_vda_avista);
        r.emp_desc_empresa = LC::Moeda(c, "emp_desc_empresa");
        r.emp_ult_cod_cliente = LC::Inteiro64(c, "emp_ult_cod_cliente");
        r.emp_vencimento = LC::Inteiro(c, "emp_vencimento");
        r.emp_fechamento = LC::Inteiro(c, "emp_fechamento");
        r.emp_exportar = LC::Flag(c, "emp_exportar");
        r.emp_cobrar_juros = LC::Flag(c, "emp_cobrar_juros");
        r.emp_contato = LC::Texto(c, "emp_contato");
        r.emp_convenio = static_cast<std::uint8_t>(LC::Inteiro(c, "emp_convenio"));
        r.emp_dias_bloquear = LC::Inteiro(c, "emp_dias_bloquear");
        r.emp_mensagem = Ret_Parametro(c, "emp_mensagem");
        r.emp_modo_pagto1 = LC::InteiroVazio(c, "emp_modo_pagto1");
        r.emp_modo_pagto2 = LC::InteiroVazio(c, "emp_modo_pagto2");
        r.emp_modo_pagto3 = LC::InteiroVazio(c, "emp_modo_pagto3");
        r.emp_modo_pagto4 = LC::InteiroVazio(c, "emp_modo_pagto4");
        r.emp_modo_pagto5 = LC::InteiroVazio(c, "emp_modo_pagto5");
        r.emp_bloq_descto_mp = LC::Texto(c, "emp_bloq_descto_mp");
        r.emp_bloq_alt_desc_cnv_vda = LC::Flag(c, "emp_bloq_alt_desc_cnv_vda");
        r.emp_carrencia = LC::Inteiro(c, "emp_carrencia");
        r.emp_desc_tp = LC::Flag(c, "emp_desc_tp");
        r.emp_bloq_avista = LC::Flag(c, "emp_bloq_avista");
        r.emp_bloq_tp = Decode_ConjuntoFlags(LC::Texto(c, "emp_bloq_tp"));
        r.emp_pedir_requisicao = LC::Flag(c, "emp_pedir_requisicao");
        r.emp_situacao = static_cast<std::uint8_t>(LC::Inteiro(c, "emp_situacao"));
        r.emp_observacao = LC::Texto(c, "emp_observacao");
        r.emp_fg_acesso = LC::Inteiro(c, "emp_fg_acesso");
        r.emp_fat_mes_atual = static_cast<std::uint8_t>(LC::Inteiro(c, "emp_fat_mes_atual"));
        r.emp_lib_desc_promo = LC::Flag(c, "emp_lib_desc_promo");
        r.emp_bloq_desc_tele = LC::Flag(c, "emp_bloq_desc_tele");
        r.emp_bloq_fidelidade = LC::Flag(c, "emp_bloq_fidelidade");
        r.emp_manter_clientes_viaconfig = LC::Flag(c, "emp_manter_clientes_viaconfig");
        r.emp_exigir_cpf_cnpj = LC::Flag(c, "emp_exigir_cpf_cnpj");
        r.emp_email = Ret_Parametro(c, "emp_email");
        r.emp_grupo_prc_fabrica = Decode_ConjuntoFlags(LC::Texto(c, "emp_grupo_prc_fabrica"));
        r.emp_tabloide = LC::Flag(c, "emp_tabloide");
        r.emp_dias_lim_pos_vcto = LC::InteiroVazio(c, "emp_dias_lim_pos_vcto");
        r.emp_fax = LC::Texto(c, "emp_fax");
        r.emp_dt_cadastro = LC::Texto(c, "emp_dt_cadastro");
        r.emp_software_fidelidade = static_cast<std::uint8_t>(LC::InteiroVazio(c, "emp_software_fidelidade"));
        r.emp_fantasia = LC::Texto(c, "emp_fantasia");
        r.emp_comissao_cod_vend = LC::Inteiro(c, "emp_comissao_cod_vend");
        r.emp_comissao_perc = LC::Moeda(c, "emp_comissao_perc");
        r.emp_banco = LC::InteiroPadrao(c, "emp_banco", 0);
        r.emp_agencia = LC::Texto(c, "emp_agencia");
        r.emp_conta_corrente = LC::Texto(c, "emp_conta_corrente");
        r.emp_conta_corrente_oper = LC::Texto(c, "emp_conta_corrente_oper");
        r.emp_vias_autorizacao = LC::Inteiro(c, "emp_vias_autorizacao");
        r.emp_emitir_nota = LC::Flag(c, "emp_emitir_nota");
        r.emp_juros_apos_dt_limite = LC::Flag(c, "emp_juros_apos_dt_limite");
        if (hasDiaFechCarenciaVcto_) r.emp_dia_fech_carencia_vcto = LC::Flag(c, "emp_dia_fech_carencia_vcto");
        r.emp_calculo_limite_credito = LC::Inteiro(c, "emp_calculo_limite_credito");
        r.emp_cod_integracao = LC::Texto(c, "emp_cod_integracao");
        r.emp_exigir_autorizacao_venda =
            static_cast<std::uint8_t>(LC::Inteiro(c, "emp_exigir_autorizacao_venda"));
        r.emp_subsidio = LC::Moeda(c, "emp_subsidio");
        r.emp_cod_cliente_subsidio = LC::Inteiro64(c, "emp_cod_cliente_subsidio");
        r.emp_subsidio_com_receita = LC::Flag(c, "emp_subsidio_com_receita");
        r.emp_subsidio_somente_titular = LC::Flag(c, "emp_subsidio_somente_titular");
        r.emp_isentar_taxa_tele_entrega = LC::Flag(c, "emp_isentar_taxa_tele_entrega");
        r.emp_cod_cnv_emissao_nota_convenio = LC::Inteiro(c, "emp_cod_cnv_emissao_nota_convenio");
        r.emp_venda_pbm_aprazo = LC::Flag(c, "emp_venda_pbm_aprazo");
        r.emp_praticar_menor_preco =
            static_cast<std::uint8_t>(LC::InteiroPadrao(c, "emp_praticar_menor_preco", 1));
        r.emp_complemento = LC::Texto(c, "emp_complemento");
        r.emp_alertatermoconsentimento = LC::Flag(c, "emp_alertatermoconsentimento");
        r.emp_lgpd_codigo_operacao =
            static_cast<std::uint8_t>(LC::InteiroPadrao(c, "emp_lgpd_codigo_operacao", 0));
        r.emp_lgpd_aceite_cliente = LC::InteiroPadrao(c, "emp_lgpd_aceite_cliente", 0);

        // The modality text, in the current form; agreements of the older form still read "---".
        QString modalidades = LC::Texto(c, "emp_lib_mod_pgtos");
        if (modalidades == QLatin1String("---")) modalidades = LibModalidade_Get_By_OldFormat(r);
        modalidades = modalidades.trimmed();
        if (!modalidades.isEmpty() && modalidades != QLatin1String("---") &&
            modalidades.size() % kTamanhoModalidade != 0) {
            const qsizetype tamanho = (modalidades.size() / kTamanhoModalidade + 1) * kTamanhoModalidade;
            modalidades = modalidades.leftJustified(tamanho, QLatin1Char(' '));
        }
        r.emp_lib_mod_pgtos = modalidades;
        registro_ = r;
    });
}

void TClass_Convenio::Carrega_Contrato_Aut_Debito(QString& status) {
    status = Status::kErroDefault;
    if (!Pode_Consultar()) {
        status = Status_SemAcessoConsultar();
        return;
    }
    Protege(QStringLiteral("Carrega_Contrato_Aut_Debito"), [&] {
        contrato_.clear();
        const int c = Canal();
        Envia_SQL(QStringLiteral("select * from caraut where aut_empresa=:emp order by aut_linha"));
        Instr_SQL(c, 1, SQL_INTEIRO, ultimoConsultado_);
        Exec_SQL(c, EXEC_ABRIR);
        while (!Exec_SQL(c, EXEC_EOF)) {
            contrato_ << Ret_Parametro(c, QStringLiteral("aut_mensagem"));
            Exec_SQL(c, EXEC_PROXIMO);
        }
        if (contrato_.join(QString()).trimmed().isEmpty()) contrato_.clear();
        status.clear();
    });
}

Currency TClass_Convenio::Get_Saldo_Convenio(const QString& codigo, QDate inicio, QDate fim) {
    return Protege(QStringLiteral("Get_Saldo_Convenio"), [&] {
        if (!ParametrosHost::Ligado(ParametroHost::SaldoConvenio)) return Currency();
        const int c = Canal();
        Envia_SQL(
            QStringLiteral("select sum(key_valortotal) as key_valortotal from carkey  where key_empresa = "
                           ":emp and key_pago = 0 "
                           "and (key_dt_cobranca between :data1 and :data2) "));
        Instr_SQL(c, 1, SQL_INTEIRO, codigo);
        Instr_SQL(c, 0, SQL_DATA, DateUtil::textoData(inicio));
        Instr_SQL(c, 0, SQL_DATA, DateUtil::textoData(fim));
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) return Currency();
        return Currency::fromDbText(Ret_Parametro(c, QStringLiteral("key_valortotal")));
    });
}

QString TClass_Convenio::LibModalidade_Encode(const TReg_LibModalidade& m, QString& status) {
    status = Status::kErroDefault;
    return Protege(QStringLiteral("LibModalidade_Encode"), [&] {
        QString texto;
        if (m.Codigo > 0) {
            texto = QString::number(m.Codigo).rightJustified(3, QLatin1Char('0')).left(3);
            for (std::uint8_t f : {m.Flag1, m.Flag2, m.Flag3, m.Flag4, m.Flag5})
                texto += QString::number(f).left(1);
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
        for (int i = 0; i < 5; ++i) {
            if (modos[i] == 0) continue;
            TReg_LibModalidade m;
            m.Codigo = modos[i];
            m.Flag1 = m.Flag2 = m.Flag3 = m.Flag4 = m.Flag5 = 0;
            if (r.emp_bloq_descto_mp.mid(i, 1) == QLatin1String("1")) m.Flag1 = 1;
            texto += LibModalidade_Encode(m, status);
        }
        return texto.left(255);
    });
}
