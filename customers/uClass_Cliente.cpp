/*
 * Reads one agreement member from the view v_carcdc into a TReg_CARCDC record and remembers the
 * outcome of the last agreement and customer pair. Consultar checks rights and the agreement code,
 * answers a repeat of that pair with its stored status, and otherwise selects by both keys: no row
 * gives <.EOF.>, several <.MREC.>, exactly one is moved into the record by Move_SQL_toRecord. The
 * move walks a static column table, reading each strictly or by its blank rule, and names a
 * failure by the step its column falls in. Columns the constructor finds missing from the view are
 * skipped.
 */
#include "customers/uClass_Cliente.h"

#include <QStringList>
#include <cstring>
#include <utility>

#include "customers/ClienteUtil.h"
#include "customers/uClass_Convenio.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Whether the view has cdc_carencia; set by each constructor and shared by every instance, so it
// holds the probe of the object built last.
bool g_campoCarencia = false;

using MapaLinha::Forma;
using MapaLinha::SeNaoNumero;
using MapaLinha::SeVazio;

void leEmails(int canal, const QString& coluna, TReg_CARCDC& r) {
    QString* destino[] = {&r.Email1, &r.Email2, &r.Email3, &r.Email4, &r.Email5};
    Distribui_Emails(LeituraCampos::TextoLongo(canal, coluna),
                     [&](int i, const QString& e) { *destino[i] = e; });
}

// The columns of v_carcdc with the rule each is read by, strict unless told; the key's come first.
const MapaLinha::Tabela<TReg_CARCDC>& tabela() {
    using R = TReg_CARCDC;
    // Order matters: passoQueComeca numbers steps by position here and a key-only read stops at
    // cdc_endereco, so the five columns of the key-only select come first. SeVazio{n} reads a
    // blank as n, e.g. cdc_estado_civil ' ' gives 4, and SeNaoNumero{0} reads any non-number as 0;
    // a strict column without a rule throws instead, as cdc_cidade 'abc' does.
    static const MapaLinha::Tabela<R> t{
        "v_carcdc",
        {
            {"cdc_razao", "", Forma::Texto, &R::cdc_razao},
            {"cdc_matricula", "", Forma::Texto, &R::cdc_matricula},
            {"cdc_empresa", "", Forma::Texto, &R::cdc_empresa},
            {"cdc_cliente", "", Forma::Texto, &R::cdc_cliente},
            {"cdc_idcartao", "", Forma::Texto, &R::cdc_idcartao},
            {"cdc_endereco", "", Forma::Texto, &R::cdc_endereco},
            {"cdc_endereco_num", "", Forma::Texto, &R::cdc_endereco_num},
            {"cdc_bairro", "", Forma::Inteiro, &R::cdc_bairro, SeVazio{1}},
            {"cdc_cidade", "", Forma::Inteiro, &R::cdc_cidade},
            {"cdc_complemento", "", Forma::Texto, &R::cdc_complemento},
            {"cdc_proximo", "", Forma::Texto, &R::cdc_proximo},
            {"cdc_liberar_cobranca_te", "", Forma::Flag01, &R::cdc_liberar_cobranca_te},
            {"cdc_cep", "", Forma::Texto, &R::cdc_cep},
            {"cdc_cpf", "", Forma::Texto, &R::cdc_cpf},
            {"cdc_rg", "", Forma::Texto, &R::cdc_rg},
            {"cdc_telefone", "", Forma::Texto, &R::cdc_telefone},
            {"cdc_dt_nascto", "", Forma::Texto, &R::cdc_dt_nascto},
            {"cdc_dia_vecto", "", Forma::Inteiro, &R::cdc_dia_vecto, SeVazio{0}},
            {"cdc_prazo", "", Forma::Inteiro, &R::cdc_prazo, SeVazio{0}},
            {"cdc_carencia", "", Forma::Inteiro, &R::cdc_carencia},
            {"cdc_cobrar_juros", "", Forma::Flag01, &R::cdc_cobrar_juros},
            {"cdc_situacao", "", Forma::Inteiro, &R::cdc_situacao},
            {"cdc_limite_credito", "", Forma::Dec2, &R::cdc_limite_credito, SeVazio{0}},
            {"cdc_desc_avista", "", Forma::Dec2, &R::cdc_desc_avista, SeVazio{0}},
            {"cdc_desc_aprazo", "", Forma::Dec2, &R::cdc_desc_aprazo, SeVazio{0}},
            {"cdc_desc_cheque", "", Forma::Dec2, &R::cdc_desc_cheque},
            {"cdc_desc_cartao", "", Forma::Dec2, &R::cdc_desc_cartao},
            {"cdc_dt_cadastro", "", Forma::Texto, &R::cdc_dt_cadastro},
            {"cdc_dt_ult_compra", "", Forma::Texto, &R::cdc_dt_ult_compra},
            {"cdc_spc", "", Forma::Flag01, &R::cdc_spc},
            {"cdc_curva_abc", "", Forma::Texto, &R::cdc_curva_abc},
            {"cdc_integracao_fidelidade", "", Forma::Inteiro, &R::cdc_integracao_fidelidade, SeVazio{0}},
            {"cdc_colaborador_fidelizou_marka", "", Forma::Inteiro, &R::cdc_colaborador_fidelizou_marka},
            {"cdc_pontuacao", "", Forma::Inteiro, &R::cdc_pontuacao, SeVazio{0}},
            {"cdc_senha", "", Forma::Inteiro, &R::cdc_senha, SeVazio{0}},
            {"cdc_celular", "", Forma::Texto, &R::cdc_celular},
            {"cdc_juros_atraso", "", Forma::Flag01, &R::cdc_juros_atraso},
            {"cdc_funcao", "", Forma::Texto, &R::cdc_funcao},
            {"cdc_nome_pai", "", Forma::Texto, &R::cdc_nome_pai},
            {"cdc_nome_mae", "", Forma::Texto, &R::cdc_nome_mae},
            {"cdc_conta_contabil", "", Forma::Texto, &R::cdc_conta_contabil},
            {"cdc_empr_trab", "", Forma::Texto, &R::cdc_empr_trab},
            {"cdc_ende_trab", "", Forma::Texto, &R::cdc_ende_trab},
            {"cdc_fone_trab", "", Forma::Texto, &R::cdc_fone_trab},
            {"cdc_data_admissao", "", Forma::Texto, &R::cdc_data_admissao},
            {"cdc_conjuge", "", Forma::Texto, &R::cdc_conjuge},
            {"cdc_estado_civil", "", Forma::Inteiro, &R::cdc_estado_civil, SeVazio{4}},
            {"cdc_dt_nascto_conj", "", Forma::Texto, &R::cdc_dt_nascto_conj},
            {"cdc_renda_familiar", "", Forma::Dec2, &R::cdc_renda_familiar, SeVazio{0}},
            {"cdc_controle", "", Forma::Inteiro, &R::cdc_controle, SeVazio{0}},
            {"cdc_casa_propria", "", Forma::Flag01, &R::cdc_casa_propria},
            {"cdc_tempo_resid", "", Forma::Inteiro, &R::cdc_tempo_resid, SeVazio{0}},
            {"cdc_beneficio", "", Forma::Texto, &R::cdc_beneficio},
            {"cdc_identificacao", "", Forma::Texto, &R::cdc_identificacao},
            {"cdc_cartao", "", Forma::Flag01, &R::cdc_cartao},
            {"cdc_agencia", "", Forma::Texto, &R::cdc_agencia},
            {"cdc_conta_corrente", "", Forma::Texto, &R::cdc_conta_corrente},
            {"cdc_banco", "", Forma::Texto, &R::cdc_banco},
            {"cdc_local_nascto", "", Forma::Texto, &R::cdc_local_nascto},
            {"cdc_nao_ligar_pv", "", Forma::Flag01, &R::cdc_nao_ligar_pv},
            {"cdc_fg_acesso", "", Forma::Inteiro, &R::cdc_fg_acesso, SeVazio{0}},
            {"cdc_usuario", "", Forma::Texto, &R::cdc_usuario},
            {"cdc_cod_vend", "", Forma::Inteiro, &R::cdc_cod_vend, SeVazio{0}},
            {"cdc_mensagem", "", Forma::Texto, &R::cdc_mensagem},
            {"cdc_vlr_maior_cpr", "", Forma::Dec2, &R::cdc_vlr_maior_cpr},
            {"cdc_observacao", "", Forma::Texto, &R::cdc_observacao},
            {"cdc_observacao1", "", Forma::Texto, &R::cdc_observacao1},
            {"cdc_referencia", "", Forma::Texto, &R::cdc_referencia},
            {"cdt_dt_ult_alteracao", "", Forma::Texto, &R::cdt_dt_ult_alteracao},
            {"cdc_sexo", "", Forma::Inteiro, &R::cdc_sexo},
            {"cdc_dt_inativo", "", Forma::Texto, &R::cdc_dt_inativo},
            {"cdc_bloquear_sistema_fidelidade", "", Forma::Flag01, &R::cdc_bloquear_sistema_fidelidade},
            {"cdc_tipo_contribuinte", "", Forma::Inteiro, &R::cdc_tipo_contribuinte, SeNaoNumero{0}},
            {"cdc_suframa", "", Forma::Texto, &R::cdc_suframa},
            {"cdc_copia_endereco", "", Forma::Flag01, &R::cdc_copia_endereco},
            {"cdc_copia_cpf", "", Forma::Flag01, &R::cdc_copia_cpf},
            {"cdc_copia_rg", "", Forma::Flag01, &R::cdc_copia_rg},
            {"cdc_operacao_conta", "", Forma::Texto, &R::cdc_operacao_conta},
            {"cdc_num_trab", "", Forma::Texto, &R::cdc_num_trab},
            {"cdc_bairro_trab", "", Forma::Inteiro, &R::cdc_bairro_trab},
            {"cdc_doc_tipo_docto", "", Forma::Texto, &R::cdc_doc_tipo_docto},
            {"cdc_doc_orgao_exp", "", Forma::Texto, &R::cdc_doc_orgao_exp},
            {"cdc_doc_uf", "", Forma::Texto, &R::cdc_doc_uf},
            {"cdc_ie", "", Forma::Texto, &R::cdc_ie},
            {"cdc_cidade_trab", "", Forma::Inteiro, &R::cdc_cidade_trab},
            {"cdc_email", "", MapaLinha::Funcoes<R>{nullptr, leEmails}},
        }};
    // Built once on the first call and shared by every read.
    return t;
}

// The step a failed read names: the number of the step that the column begins, kept until the next.
int passoQueComeca(const char* coluna) {
    // Each named column opens the step beside it; columns before cdc_endereco stay in step 1,
    // where the move starts, and every later column belongs to the last step opened before it,
    // e.g. cdc_cidade to step 3.
    static const std::pair<const char*, int> inicios[] = {{"cdc_endereco", 3},
                                                          {"cdc_cep", 4},
                                                          {"cdc_dia_vecto", 5},
                                                          {"cdc_desc_aprazo", 6},
                                                          {"cdc_integracao_fidelidade", 7},
                                                          {"cdc_fone_trab", 8},
                                                          {"cdc_tempo_resid", 9},
                                                          {"cdc_banco", 10},
                                                          {"cdc_mensagem", 11},
                                                          {"cdc_tipo_contribuinte", 12}};
    for (const auto& [nome, passo] : inicios)
        if (std::strcmp(nome, coluna) == 0) return passo;
    // 0 opens no step, so the caller keeps the current one.
    return 0;
}

}  // namespace

// False until an object has been built.
bool isCampo_Carrencia_Exists() {
    return g_campoCarencia;
}

TClass_Cliente::TClass_Cliente(int canal) : TClass_Base(canal, QStringLiteral("TClass_Cliente")) {
    // Canal 5 only raises a message; the object is still built.
    if (canal == 5) Mensagem(0, QStringLiteral("Erro em TClass_Cliente.Create. Não utilize tabela 5"), 0, 0);
    hasBloquearFidelidade_ =
        isFieldExists(QStringLiteral("v_carcdc"), QStringLiteral("cdc_bloquear_sistema_fidelidade"), 1);
    // Probes both optional columns once per object; Move_SQL_toRecord skips a column found
    // missing, leaving its cleared value.
    g_campoCarencia = isFieldExists(QStringLiteral("v_carcdc"), QStringLiteral("cdc_carencia"), 1);
}

TClass_Cliente::~TClass_Cliente() = default;

void TClass_Cliente::Consultar(const QString& convenio, const QString& cliente, bool somenteChave,
                               QString& status) {
    // The default error text stands until a branch below sets the real status.
    status = Status::kErroDefault;
    // Checks run in this order: rights, agreement code, memory, empty customer; an empty customer
    // is never remembered because it returns before the memory is written.
    if (!Pode_Consultar()) {
        status = Status_SemAcessoConsultar();
        return;
    }
    if (Codigo_Invalido(convenio)) {
        status = QStringLiteral("Falta informar %1").arg(QStringLiteral("Código Convênio"));
        return;
    }
    // somenteChave is not part of the match: a full read right after a key-only one of the same
    // pair keeps the key-only record; <.EOF.> and <.MREC.> are answered from memory too.
    if (consultou_ && convenio == ultimoConvenio_ && cliente == ultimoCliente_) {
        status = ultimoStatus_;
        return;
    }
    if (cliente.isEmpty()) {
        status = QStringLiteral("Para procurar por cliente, deve-se informar seu código");
        return;
    }
    // Cleared before the query so that a thrown failure leaves nothing remembered and the same
    // pair is queried again next time.
    consultou_ = false;
    const int c = Canal();
    int linhas = 0;
    try {
        Valida_Tabela(c);
        // Fields not read keep their cleared values, so an <.EOF.> or <.MREC.> result carries only
        // the key set below.
        Limpa_Registro();
        QString sql =
            somenteChave
                ? QStringLiteral(
                      "select cdc_razao,cdc_matricula,cdc_empresa,cdc_cliente,cdc_idcartao from v_carcdc")
                : QStringLiteral("select * from v_carcdc");
        sql += QStringLiteral(" where cdc_empresa=:emp and cdc_cliente=:cli");
        Envia_SQL(sql);
        MapaLinha::Valores valores(c);
        // The agreement goes as an integer and the customer as text, matching :emp and :cli in
        // that order.
        valores.add(SQL_INTEIRO, convenio);
        valores.texto(cliente);
        Exec_SQL(c, EXEC_ABRIR);
        // Set before the row count is known, so even an absent pair leaves the asked key in the
        // record.
        registro_.cdc_empresa = convenio;
        registro_.cdc_cliente = cliente;
        // 0 when Exec_SQL reports the end; otherwise the count from Get_LastColunas_Selecionadas
        // decides, and two matching rows give <.MREC.> in the tests.
        linhas = Exec_SQL(c, EXEC_EOF) ? 0 : Get_LastColunas_Selecionadas(c);
    } catch (const Exception& e) {
        // Raise_Erro reports the failure under this method's name.
        Raise_Erro(QStringLiteral("Consultar"), e);
    } catch (const std::exception& e) {
        Raise_Erro(QStringLiteral("Consultar"), e);
    }
    if (linhas == 0)
        status = Status::kEof;
    else if (linhas > 1)
        status = Status::kMrec;
    else {
        // If the move throws, the lines below are skipped and consultou_ stays false.
        Move_SQL_toRecord(c, somenteChave);
        status.clear();
    }
    // The outcome is remembered for the pair whatever the status.
    consultou_ = true;
    ultimoConvenio_ = convenio;
    ultimoCliente_ = cliente;
    ultimoStatus_ = status;
}

void TClass_Cliente::Move_SQL_toRecord(int c, bool somenteChave) {
    // Step 1 covers the key columns before cdc_endereco.
    int passo = 1;
    try {
        // Columns that older views lack.
        auto ausente = [&](const char* nome) {
            return (!g_campoCarencia && std::strcmp(nome, "cdc_carencia") == 0) ||
                   (!hasBloquearFidelidade_ && std::strcmp(nome, "cdc_bloquear_sistema_fidelidade") == 0);
        };
        TReg_CARCDC& r = registro_;
        for (const auto& coluna : tabela().colunas) {
            if (const int p = passoQueComeca(coluna.coluna)) passo = p;
            // A key-only read stops at the first column past step 1, cdc_endereco, and so also
            // skips the discount fallback below.
            if (somenteChave && passo > 1) return;
            // Strict: a blank or non-number in a column without a rule throws and is reported
            // under the current step.
            if (!ausente(coluna.coluna)) MapaLinha::le(c, coluna, r, MapaLinha::Leitura::Estrita);
        }
        // Without its own discount, cheque and card take the cash one.
        r.cdc_desc_cheque = Desconto_OuAVista(r.cdc_desc_cheque, r.cdc_desc_avista);
        // Per the tests a stored -5 becomes the cash discount while -4.99 stays.
        r.cdc_desc_cartao = Desconto_OuAVista(r.cdc_desc_cartao, r.cdc_desc_avista);
    } catch (const Exception& e) {
        // The message names the step, e.g. Move_SQL_toRecord-11 for cdc_sexo, which lies after
        // cdc_mensagem.
        Raise_Erro(QStringLiteral("Move_SQL_toRecord-%1").arg(passo), e);
    } catch (const std::exception& e) {
        Raise_Erro(QStringLiteral("Move_SQL_toRecord-%1").arg(passo), e);
    }
}
