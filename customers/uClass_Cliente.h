/*
 * Declares the record TReg_CARCDC and the class TClass_Cliente that fills it. The class is made on
 * a database channel, and Consultar reads one agreement and customer pair into the private record;
 * callers then copy it out with Get_Registro. The private fields beside the record hold the pair
 * and status of the last query. Limpa_Registro empties only the record, not those fields.
 * Consultar and the private Move_SQL_toRecord both take a somenteChave flag.
 */
#pragma once
// One member of an agreement as the view v_carcdc shows it (a customer joined with one of its
// memberships), read into a flat record. The last pair asked is answered from memory, with the
// same outcome, also when it found no row or several.

#include <QString>
#include <cstdint>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

// Not every default is empty. A new or cleared record has interest charging on (cdc_cobrar_juros,
// cdc_juros_atraso), ABC curve "D" and bank "0", so code that tests for a blank record cannot rely
// on those fields being blank.
struct TReg_CARCDC {
    QString cdc_empresa;
    QString cdc_cliente;
    QString cdc_matricula;
    QString cdc_idcartao;
    QString cdc_razao;
    QString cdc_endereco;
    QString cdc_endereco_num;
    std::int32_t cdc_bairro = 0;
    std::int32_t cdc_cidade = 0;
    QString cdc_complemento;
    QString cdc_proximo;
    bool cdc_liberar_cobranca_te = false;
    QString cdc_cep;
    QString cdc_cpf;
    QString cdc_rg;
    QString cdc_telefone;
    QString cdc_dt_nascto;
    std::int32_t cdc_dia_vecto = 0;
    std::int32_t cdc_prazo = 0;
    std::int32_t cdc_carencia = 0;
    bool cdc_cobrar_juros = true;
    std::uint8_t cdc_situacao = 0;
    Currency cdc_limite_credito;
    Currency cdc_desc_avista;
    Currency cdc_desc_aprazo;
    Currency cdc_desc_cheque;
    Currency cdc_desc_cartao;
    QString cdc_dt_cadastro;
    QString cdc_dt_ult_compra;
    bool cdc_spc = false;
    QString cdc_curva_abc = QStringLiteral("D");
    std::uint8_t cdc_integracao_fidelidade = 0;
    std::int32_t cdc_colaborador_fidelizou_marka = 0;
    std::int32_t cdc_pontuacao = 0;
    std::int32_t cdc_senha = 0;
    QString cdc_celular;
    bool cdc_juros_atraso = true;
    QString Email1;
    QString Email2;
    QString Email3;
    QString Email4;
    QString Email5;
    QString cdc_funcao;
    QString cdc_nome_pai;
    QString cdc_nome_mae;
    QString cdc_conta_contabil;
    QString cdc_empr_trab;
    QString cdc_ende_trab;
    QString cdc_fone_trab;
    QString cdc_data_admissao;
    QString cdc_conjuge;
    std::uint8_t cdc_estado_civil = 0;
    QString cdc_dt_nascto_conj;
    Currency cdc_renda_familiar;
    std::int32_t cdc_controle = 0;
    bool cdc_casa_propria = false;
    std::int32_t cdc_tempo_resid = 0;
    QString cdc_beneficio;
    QString cdc_identificacao;
    bool cdc_cartao = false;
    QString cdc_agencia;
    QString cdc_conta_corrente;
    QString cdc_banco = QStringLiteral("0");
    QString cdc_local_nascto;
    bool cdc_nao_ligar_pv = false;
    std::int32_t cdc_fg_acesso = 0;
    QString cdc_usuario;
    std::int32_t cdc_cod_vend = 0;
    QString cdc_mensagem;
    Currency cdc_vlr_maior_cpr;
    QString cdc_observacao;
    QString cdc_observacao1;
    QString cdc_referencia;
    QString cdt_dt_ult_alteracao;
    std::uint8_t cdc_sexo = 0;
    QString cdc_dt_inativo;
    bool cdc_bloquear_sistema_fidelidade = false;
    std::uint8_t cdc_tipo_contribuinte = 0;
    QString cdc_suframa;
    bool cdc_copia_endereco = false;
    bool cdc_copia_cpf = false;
    bool cdc_copia_rg = false;
    QString cdc_operacao_conta;
    QString cdc_num_trab;
    std::int32_t cdc_bairro_trab = 0;
    QString cdc_doc_tipo_docto;
    QString cdc_doc_orgao_exp;
    QString cdc_doc_uf;
    QString cdc_ie;
    std::int32_t cdc_cidade_trab = 0;
};

class TClass_Cliente : public TClass_Base {
public:
    explicit TClass_Cliente(int canal);
    ~TClass_Cliente() override;

    // `somenteChave` reads only the name, registration, agreement, customer and card.
    void Consultar(const QString& convenio, const QString& cliente, bool somenteChave, QString& status);
    // Both getters hand out a copy, so changing it leaves the stored record as it was.
    void Get_Registro(TReg_CARCDC& registro) const { registro = registro_; }
    TReg_CARCDC Get_Registro() const { return registro_; }
    // Resets the record to the defaults above but keeps consultou_ and the remembered convenio,
    // cliente and status.
    void Limpa_Registro() { registro_ = TReg_CARCDC(); }

private:
    void Move_SQL_toRecord(int canal, bool somenteChave);

    TReg_CARCDC registro_;
    // Together with the three fields below, this is the state a new Consultar call can be checked
    // against.
    bool consultou_ = false;
    QString ultimoConvenio_;
    QString ultimoCliente_;
    QString ultimoStatus_;
    bool hasBloquearFidelidade_ = false;
};

// Whether v_carcdc has the column cdc_carencia; probed again by every creation of the class.
bool isCampo_Carrencia_Exists();
