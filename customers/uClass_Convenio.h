#pragma once
// Employer agreements ("convênios"): the company row of caremp with its blocked product types,
// the lines of its automatic-debit contract, the open billing balance, and the 12-character
// entries of its allowed payment modalities. The last agreement read is answered from memory.

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

// Elements 0 to 23 of a "0"/"1" flag text (character i set puts element i - 1 in the set).
using TConjuntoFlags = QSet<std::uint8_t>;

struct TReg_CAREMP {
    QString emp_empresa = QStringLiteral("-1");
    QString emp_razao;
    QString emp_endereco;
    QString emp_endereco_num;
    std::int32_t emp_bairro = 0;
    QString emp_telefone;
    QString emp_cep;
    std::int32_t emp_cidade = 0;
    QString emp_cnpj;
    QString emp_inscricao;
    Currency emp_desc_vda_aprazo;
    Currency emp_desc_vda_avista;
    Currency emp_desc_vda_cheque;
    Currency emp_desc_vda_cartao;
    Currency emp_desc_empresa;
    std::int64_t emp_ult_cod_cliente = 1;
    std::int32_t emp_vencimento = 1;
    std::int32_t emp_fechamento = 0;
    bool emp_exportar = true;
    bool emp_cobrar_juros = true;
    QString emp_contato;
    std::uint8_t emp_convenio = 0;
    std::int32_t emp_dias_bloquear = 0;
    QString emp_mensagem;
    std::int32_t emp_modo_pagto1 = 0;
    std::int32_t emp_modo_pagto2 = 0;
    std::int32_t emp_modo_pagto3 = 0;
    std::int32_t emp_modo_pagto4 = 0;
    std::int32_t emp_modo_pagto5 = 0;
    QString emp_bloq_descto_mp;
    bool emp_bloq_alt_desc_cnv_vda = false;
    std::int32_t emp_carrencia = 0;
    bool emp_desc_tp = false;
    bool emp_bloq_avista = false;
    TConjuntoFlags emp_bloq_tp;
    bool emp_pedir_requisicao = false;
    std::uint8_t emp_situacao = 0;
    QString emp_observacao;
    std::int32_t emp_fg_acesso = 0;
    std::uint8_t emp_fat_mes_atual = 0;
    bool emp_lib_desc_promo = false;
    bool emp_bloq_desc_tele = false;
    bool emp_bloq_fidelidade = false;
    bool emp_manter_clientes_viaconfig = false;
    bool emp_exigir_cpf_cnpj = false;
    QString emp_email;
    TConjuntoFlags emp_grupo_prc_fabrica;
    bool emp_tabloide = false;
    std::int32_t emp_dias_lim_pos_vcto = 0;
    QString emp_fax;
    QString emp_dt_cadastro;
    std::uint8_t emp_software_fidelidade = 0;
    QString emp_lib_mod_pgtos;
    QString emp_fantasia;
    std::int32_t emp_comissao_cod_vend = 0;
    Currency emp_comissao_perc;
    std::int32_t emp_banco = 0;
    QString emp_agencia;
    QString emp_conta_corrente;
    QString emp_conta_corrente_oper;
    std::int32_t emp_vias_autorizacao = 0;
    bool emp_emitir_nota = false;
    bool emp_juros_apos_dt_limite = true;
    bool emp_dia_fech_carencia_vcto = false;
    std::int32_t emp_calculo_limite_credito = 0;
    QString emp_cod_integracao;
    std::uint8_t emp_exigir_autorizacao_venda = 0;
    Currency emp_subsidio;
    QString TiposProdutoBloqueados;
    std::int64_t emp_cod_cliente_subsidio = 0;
    bool emp_subsidio_com_receita = false;
    bool emp_subsidio_somente_titular = false;
    bool emp_isentar_taxa_tele_entrega = false;
    std::int32_t emp_cod_cnv_emissao_nota_convenio = 0;
    bool emp_venda_pbm_aprazo = false;
    std::uint8_t emp_praticar_menor_preco = 1;
    QString emp_complemento;
    bool emp_alertatermoconsentimento = false;
    std::uint8_t emp_lgpd_codigo_operacao = 0;
    std::int32_t emp_lgpd_aceite_cliente = 0;
};

// One allowed payment modality of an agreement.
struct TReg_LibModalidade {
    std::int32_t Codigo = 0;
    std::uint8_t Flag1 = 1;  // discount blocked for the modality
    std::uint8_t Flag2 = 1;
    std::uint8_t Flag3 = 1;
    std::uint8_t Flag4 = 1;
    QString Texto;
    std::uint8_t Flag5 = 1;
};

struct TAltera_Info_ClienteConvenio;

class TClass_Convenio : public TClass_Base {
public:
    explicit TClass_Convenio(int canal);
    ~TClass_Convenio() override;

    void Consultar(const QString& codigo, bool carregarContrato, bool somenteAtivos, QString& status);
    void Get_Registro(TReg_CAREMP& registro) const { registro = registro_; }
    TReg_CAREMP Get_Registro() const { return registro_; }
    void Set_UltimoConsultado(const QString& codigo) { ultimoConsultado_ = codigo; }
    const QString& UltimoConsultado() const { return ultimoConsultado_; }
    void Init_Reg_CAREMP();

    void Carrega_Contrato_Aut_Debito(QString& status);
    const QStringList& ContratoAutDebito() const { return contrato_; }

    Currency Get_Saldo_Convenio(const QString& codigo, QDate inicio, QDate fim);

    QString LibModalidade_Encode(const TReg_LibModalidade& modalidade, QString& status);
    QString LibModalidade_Get_By_OldFormat(const TReg_CAREMP& registro);

    bool Has_DiaFechCarenciaVcto() const { return hasDiaFechCarenciaVcto_; }

private:
    void Move_SQL_toRecord(int canal);

    TReg_CAREMP registro_;
    QString ultimoConsultado_ = QStringLiteral("-1");
    QStringList contrato_;
    bool hasDiaFechCarenciaVcto_ = false;
    std::unique_ptr<TAltera_Info_ClienteConvenio> alteraInfo_;
};

// A cheque or card discount stored as exactly -5 means that the cash-sale discount applies.
Currency Desconto_OuAVista(Currency desconto, Currency aVista);

// The set of a "0"/"1" flag text: character i (from 1) being "1" puts i - 1 in it, for 0 to 23.
TConjuntoFlags Decode_ConjuntoFlags(const QString& texto);
