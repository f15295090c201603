#include "customers/uClass_Cliente.h"

#include <QStringList>

#include "customers/uClass_Convenio.h"
#include "framework/LeituraCampos.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"

namespace {

bool g_campoCarencia = false;

struct Leitor {
    int c;
    QString t(const char* nome) const { return Ret_Parametro(c, QString::fromLatin1(nome)); }
    bool b(const char* nome) const { return t(nome) == QLatin1String("1"); }
    std::int32_t i(const char* nome) const { return LeituraCampos::InteiroEstrito(t(nome)); }
    // Blank reads 0 (or the given value).
    std::int32_t iv(const char* nome, std::int32_t seBranco = 0) const {
        const QString v = t(nome);
        return v.trimmed().isEmpty() ? seBranco : LeituraCampos::InteiroEstrito(v);
    }
    Currency m(const char* nome) const { return LeituraCampos::MoedaEstrita(t(nome)); }
    Currency mv(const char* nome) const {
        const QString v = t(nome);
        return v.trimmed().isEmpty() ? Currency() : LeituraCampos::MoedaEstrita(v);
    }
};

}  // namespace

bool isCampo_Carrencia_Exists() {
    return g_campoCarencia;
}

TClass_Cliente::TClass_Cliente(int canal) : TClass_Base(canal, QStringLiteral("TClass_Cliente")) {
    if (canal == 5) Mensagem(0, QStringLiteral("Erro em TClass_Cliente.Create. Não utilize tabela 5"), 0, 0);
    hasBloquearFidelidade_ =
        isFieldExists(QStringLiteral("v_carcdc"), QStringLiteral("cdc_bloquear_sistema_fidelidade"), 1);
    g_campoCarencia = isFieldExists(QStringLiteral("v_carcdc"), QStringLiteral("cdc_carencia"), 1);
}

TClass_Cliente::~TClass_Cliente() = default;

void TClass_Cliente::Consultar(const QString& convenio, const QString& cliente, bool somenteChave,
                               QString& status) {
    status = Status::kErroDefault;
    if (!Pode_Consultar()) {
        status = Status_SemAcessoConsultar();
        return;
    }
    if (Codigo_Invalido(convenio)) {
        status = QStringLiteral("Falta informar %1").arg(QStringLiteral("Código Convênio"));
        return;
    }
    if (consultou_ && convenio == ultimoConvenio_ && cliente == ultimoCliente_) {
        status = ultimoStatus_;
        return;
    }
    if (cliente.isEmpty()) {
        status = QStringLiteral("Para procurar por cliente, deve-se informar seu código");
        return;
    }
    consultou_ = false;
    const int c = Canal();
    int linhas = 0;
    try {
        Valida_Tabela(c);
        Limpa_Registro();
        QString sql =
            somenteChave
                ? QStringLiteral(
                      "select cdc_razao,cdc_matricula,cdc_empresa,cdc_cliente,cdc_idcartao from v_carcdc")
                : QStringLiteral("select * from v_carcdc");
        sql += QStringLiteral(" where cdc_empresa=:emp and cdc_cliente=:cli");
        Envia_SQL(sql);
        Instr_SQL(c, 1, SQL_INTEIRO, convenio);
        Instr_SQL(c, 0, SQL_TEXTO, cliente);
        Exec_SQL(c, EXEC_ABRIR);
        registro_.cdc_empresa = convenio;
        registro_.cdc_cliente = cliente;
        linhas = Exec_SQL(c, EXEC_EOF) ? 0 : Get_LastColunas_Selecionadas(c);
    } catch (const Exception& e) {
        Raise_Erro(QStringLiteral("Consultar"), e);
    } catch (const std::exception& e) {
        Raise_Erro(QStringLiteral("Consultar"), e);
    }
    if (linhas == 0)
        status = Status::kEof;
    else if (linhas > 1)
        status = Status::kMrec;
    else {
        Move_SQL_toRecord(c, somenteChave);
        status.clear();
    }
    consultou_ = true;
    ultimoConvenio_ = convenio;
    ultimoCliente_ = cliente;
    ultimoStatus_ = status;
}

void TClass_Cliente::Move_SQL_toRecord(int c, bool somenteChave) {
    int passo = 1;
    try {
        const Leitor l{c};
        TReg_CARCDC& r = registro_;
        r.cdc_razao = l.t("cdc_razao");
        r.cdc_matricula = l.t("cdc_matricula");
        r.cdc_empresa = l.t("cdc_empresa");
        r.cdc_cliente = l.t("cdc_cliente");
        r.cdc_idcartao = l.t("cdc_idcartao");
        if (somenteChave) return;
        passo = 3;
        r.cdc_endereco = l.t("cdc_endereco");
        r.cdc_endereco_num = l.t("cdc_endereco_num");
        r.cdc_bairro = l.t("cdc_bairro").isEmpty() ? 1 : l.i("cdc_bairro");
        r.cdc_cidade = l.i("cdc_cidade");
        r.cdc_complemento = l.t("cdc_complemento");
        r.cdc_proximo = l.t("cdc_proximo");
        r.cdc_liberar_cobranca_te = l.b("cdc_liberar_cobranca_te");
        passo = 4;
        r.cdc_cep = l.t("cdc_cep");
        r.cdc_cpf = l.t("cdc_cpf");
        r.cdc_rg = l.t("cdc_rg");
        r.cdc_telefone = l.t("cdc_telefone");
        r.cdc_dt_nascto = l.t("cdc_dt_nascto");
        passo = 5;
        r.cdc_dia_vecto = l.iv("cdc_dia_vecto");
        r.cdc_prazo = l.iv("cdc_prazo");
        if (g_campoCarencia) r.cdc_carencia = l.i("cdc_carencia");
        r.cdc_cobrar_juros = l.b("cdc_cobrar_juros");
        r.cdc_situacao = static_cast<std::uint8_t>(l.i("cdc_situacao"));
        r.cdc_limite_credito = l.mv("cdc_limite_credito");
        r.cdc_desc_avista = l.mv("cdc_desc_avista");
        passo = 6;
        r.cdc_desc_aprazo = l.mv("cdc_desc_aprazo");
        r.cdc_desc_cheque = Desconto_OuAVista(l.m("cdc_desc_cheque"), r.cdc_desc_avista);
        r.cdc_desc_cartao = Desconto_OuAVista(l.m("cdc_desc_cartao"), r.cdc_desc_avista);
        r.cdc_dt_cadastro = l.t("cdc_dt_cadastro");
        r.cdc_dt_ult_compra = l.t("cdc_dt_ult_compra");
        r.cdc_spc = l.b("cdc_spc");
        r.cdc_curva_abc = l.t("cdc_curva_abc");
        passo = 7;
        r.cdc_integracao_fidelidade = static_cast<std::uint8_t>(l.iv("cdc_integracao_fidelidade"));
        r.cdc_colaborador_fidelizou_marka = l.i("cdc_colaborador_fidelizou_marka");
        r.cdc_pontuacao = l.iv("cdc_pontuacao");
        r.cdc_senha = l.iv("cdc_senha");
        r.cdc_celular = l.t("cdc_celular");
        r.cdc_juros_atraso = l.b("cdc_juros_atraso");
        const QStringList emails = Ret_ParametroPChar(c, QStringLiteral("cdc_email")).split(QLatin1Char(';'));
        QString* destino[] = {&r.Email1, &r.Email2, &r.Email3, &r.Email4, &r.Email5};
        for (int i = 0; i < 5 && i < emails.size(); ++i)
            if (!emails.at(i).trimmed().isEmpty()) *destino[i] = emails.at(i);
        r.cdc_funcao = l.t("cdc_funcao");
        r.cdc_nome_pai = l.t("cdc_nome_pai");
        r.cdc_nome_mae = l.t("cdc_nome_mae");
        r.cdc_conta_contabil = l.t("cdc_conta_contabil");
        r.cdc_empr_trab = l.t("cdc_empr_trab");
        r.cdc_ende_trab = l.t("cdc_ende_trab");
        passo = 8;
        r.cdc_fone_trab = l.t("cdc_fone_trab");
        r.cdc_data_admissao = l.t("cdc_data_admissao");
        r.cdc_conjuge = l.t("cdc_conjuge");
        r.cdc_estado_civil = static_cast<std::uint8_t>(l.iv("cdc_estado_civil", 4));
        r.cdc_dt_nascto_conj = l.t("cdc_dt_nascto_conj");
        r.cdc_renda_familiar = l.mv("cdc_renda_familiar");
        r.cdc_controle = l.iv("cdc_controle");
        r.cdc_casa_propria = l.b("cdc_casa_propria");
        passo = 9;
        r.cdc_tempo_resid = l.iv("cdc_tempo_resid");
        r.cdc_beneficio = l.t("cdc_beneficio");
        r.cdc_identificacao = l.t("cdc_identificacao");
        r.cdc_cartao = l.b("cdc_cartao");
        r.cdc_agencia = l.t("cdc_agencia");
        r.cdc_conta_corrente = l.t("cdc_conta_corrente");
        passo = 10;
        r.cdc_banco = l.t("cdc_banco");
        r.cdc_local_nascto = l.t("cdc_local_nascto");
        r.cdc_nao_ligar_pv = l.b("cdc_nao_ligar_pv");
        r.cdc_fg_acesso = l.iv("cdc_fg_acesso");
        r.cdc_usuario = l.t("cdc_usuario");
        r.cdc_cod_vend = l.iv("cdc_cod_vend");
        passo = 11;
        r.cdc_mensagem = l.t("cdc_mensagem");
        r.cdc_vlr_maior_cpr = l.m("cdc_vlr_maior_cpr");
        r.cdc_observacao = l.t("cdc_observacao");
        r.cdc_observacao1 = l.t("cdc_observacao1");
        r.cdc_referencia = l.t("cdc_referencia");
        r.cdt_dt_ult_alteracao = l.t("cdt_dt_ult_alteracao");
        r.cdc_sexo = static_cast<std::uint8_t>(l.i("cdc_sexo"));
        r.cdc_dt_inativo = l.t("cdc_dt_inativo");
        if (hasBloquearFidelidade_)
            r.cdc_bloquear_sistema_fidelidade = l.b("cdc_bloquear_sistema_fidelidade");
        passo = 12;
        r.cdc_tipo_contribuinte =
            static_cast<std::uint8_t>(LeituraCampos::InteiroOuPadrao(l.t("cdc_tipo_contribuinte"), 0));
        r.cdc_suframa = l.t("cdc_suframa");
        r.cdc_copia_endereco = l.b("cdc_copia_endereco");
        r.cdc_copia_cpf = l.b("cdc_copia_cpf");
        r.cdc_copia_rg = l.b("cdc_copia_rg");
        r.cdc_operacao_conta = l.t("cdc_operacao_conta");
        r.cdc_num_trab = l.t("cdc_num_trab");
        r.cdc_bairro_trab = l.i("cdc_bairro_trab");
        r.cdc_doc_tipo_docto = l.t("cdc_doc_tipo_docto");
        r.cdc_doc_orgao_exp = l.t("cdc_doc_orgao_exp");
        r.cdc_doc_uf = l.t("cdc_doc_uf");
        r.cdc_ie = l.t("cdc_ie");
        r.cdc_cidade_trab = l.i("cdc_cidade_trab");
    } catch (const Exception& e) {
        Raise_Erro(QStringLiteral("Move_SQL_toRecord-%1").arg(passo), e);
    } catch (const std::exception& e) {
        Raise_Erro(QStringLiteral("Move_SQL_toRecord-%1").arg(passo), e);
    }
}
