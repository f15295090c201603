/*
 * TClass_Parametros reads one branch's scfpar row into the TReg_SCFPAR kept in registro_.
 * Consultar, or its alias Consultar_Parametros, has to run before Get_Registro, which only hands
 * out a copy of that cached record. Missing optional columns are remembered in ausentes_, and a
 * separate tri-state cache records whether the popular-pharmacy sale discount column exists. The
 * static text helpers need no instance or channel. The delivery-fee mode constants share
 * std::uint8_t with the record field and with the methods that return such a mode, so they compare
 * directly.
 */
#pragma once
// The parameter row of a branch (scfpar): printers, copies, exchange rates and the options of sale,
// cash, delivery, controlled drugs and purchase, with the conversion rule of each column. Also the
// delivery-fee charging mode of a branch and the per-group parameter rows (scfpar2).

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

// One field per scfpar column, named after it, in the column order of the table; the spare fields
// that no column fills stay zero or empty.
struct TReg_SCFPAR {
    std::int32_t par_fg = 0;
    QString par_cliente_balcao;
    QString par_cliente_fcia_popular;
    bool par_pedir_qtde = false;
    std::int32_t Reservado_Int1 = 0;
    std::int32_t Reservado_Int2 = 0;
    // From here to the transfer target, each print target repeats one trio of fields: a
    // par_impressora_ number, a par_index_lpt_ index and a par_porta_imp_ port text.
    std::int32_t par_impressora_40col = 0;
    std::int32_t par_index_lpt_ped = 0;
    QString par_porta_imp_40col;
    std::int32_t par_vias_impressao = 0;
    std::int32_t par_impressora_rec = 0;
    std::int32_t par_index_lpt_rec = 0;
    QString par_porta_imp_rec;
    std::int32_t par_impressora_orc = 0;
    std::int32_t par_index_lpt_orc = 0;
    QString par_porta_imp_orc;
    std::int32_t par_impressora_tel = 0;
    std::int32_t par_index_lpt_tel = 0;
    QString par_porta_imp_tel;
    std::int32_t par_impressora_modo_uso = 0;
    std::int32_t par_index_lpt_modo_uso = 0;
    QString par_porta_imp_modo_uso;
    std::int32_t par_impressora_aut_caixa = 0;
    std::int32_t par_index_lpt_aut_caixa = 0;
    QString par_porta_imp_aut_caixa;
    std::int32_t par_impressora_transf = 0;
    std::int32_t par_index_lpt_transf = 0;
    QString par_porta_imp_transf;
    // These are copy counts for transfer and receivable prints, kept apart from the general
    // par_vias_impressao above.
    std::int32_t par_vias_impressao_transf = 0;
    std::int32_t par_vias_impressao_ctarec = 0;
    // Here the port comes before the printer, the reverse of the trios above, because the fields
    // follow the table's column order.
    QString par_porta_imp_nf;
    std::int32_t par_impressora_nf = 0;
    QString Reservado_Texto1;
    QString Reservado_Texto2;
    QString Reservado_Texto3;
    QString Reservado_Texto4;
    QString Reservado_Texto5;
    QString Reservado_Texto6;
    QString Reservado_Texto7;
    bool par_sair_descr_pedido = false;
    bool par_repetir_itens_pedido = false;
    bool par_controlar_filial = false;
    bool par_pedir_conf_impressao = false;
    std::int32_t par_salto_final_pedido = 0;
    std::int32_t par_autenticar_fiscal = 0;
    std::int32_t par_autenticar_titulos = 0;
    QString Reservado_Texto8;
    QString Reservado_Texto9;
    QString Reservado_Texto10;
    QString Reservado_Texto11;
    QString Reservado_Texto12;
    QString Reservado_Texto13;
    bool par_atualiza_preco_nfcpr = false;
    bool par_atualiza_abaixo = false;
    // This is a byte rather than a bool, so it holds a small code and not just on or off. The same
    // holds for the other std::uint8_t options, such as par_pre_venda and par_zerar_promocao.
    std::uint8_t par_atualiza_preco_filial = 0;
    bool par_abrir_gaveta_dinh = false;
    QString par_curva_a;
    QString par_curva_b;
    QString par_curva_c;
    std::int32_t par_aceita_estoque_neg = 0;
    // The dollar, peso and euro rates are Currency, while the guarani rate beside them is a plain
    // integer and cannot hold a fraction.
    Currency par_cotacao_dolar;
    Currency par_cotacao_peso;
    std::int32_t par_cotacao_guarani = 0;
    Currency par_cotacao_euro_new;
    std::uint8_t par_pre_venda = 0;
    bool par_mover_resultado_auditoria = false;
    bool par_trans_2vias = false;
    bool par_controle_tele = false;
    bool par_cartao_tele = false;
    // The loyalty value is a Currency amount, and the point count after it is an integer.
    Currency par_fide_valor;
    std::int32_t par_fide_ponto = 0;
    bool par_descto_item = false;
    bool par_verifica_tit_venda = false;
    bool par_nova_vda_verifica = false;
    bool par_comitante = false;
    bool par_print_descto_fimecf = false;
    bool par_print_vinculado_fcia_popular = false;
    bool par_imprimir_ctrl_ecf = false;
    bool par_imprimir_programa_fciapopular = false;
    bool par_use_descto_vda_fciapopular = false;
    bool par_lancar_titulo_vidalink = false;
    bool par_msg_produto = false;
    bool par_imprime_cest_ncm = false;
    bool par_showconsulta_rapida_produto = false;
    bool par_arred_venda = false;
    bool par_arredondar_somente_centavos = false;
    bool par_senha_est_neg = false;
    bool par_deposito = false;
    bool par_receb_outras_fg = false;
    bool par_simular_vdaonline = false;
    bool par_permitir_tef_somente_controle_recebimento = false;
    bool par_chorao_recebimento = false;
    bool par_pedir_senha_venda = false;
    bool par_multiplo_vendedor_venda = false;
    bool par_receb_2vias = false;
    bool par_transf_automatica = false;
    bool par_reserva_demanda_filial_deposito = false;
    bool par_utilizar_precompra = false;
    bool par_utilizar_prerequisicao = false;
    bool par_lancar_cpa_logada = false;
    bool par_controlar_alcada_cpa = false;
    bool par_lancar_lote_cpr = false;
    bool par_lancar_cpa_req = false;
    bool par_produto_promocao_cpr = false;
    std::int32_t par_trans_pcusto = 0;
    std::int32_t par_filial_te = 0;
    QString par_produto_te;
    QString par_posicao_cbluz;
    QString par_posicao_cbagua;
    QString par_posicao_cbfone;
    QString par_servidor_web_seq;
    std::int32_t par_conferir_itens_prevda = 0;
    bool par_lancar_comissao_tp = false;
    bool par_controle_caixa_te = false;
    bool par_deduzir_estoque_pre = false;
    bool par_conferir_gnre = false;
    bool par_exigir_conf_prod_transf = false;
    bool par_tele_2vias = false;
    std::int32_t par_ind_atraso_max_cobr = 0;
    // There is one reduction value per rate column, and all of them are kept as Currency.
    Currency par_red_aliq07;
    Currency par_red_aliq12;
    Currency par_red_aliq17;
    Currency par_red_aliq18;
    Currency par_red_aliq19;
    Currency par_red_aliq25;
    Currency par_red_aliq27;
    bool par_verif_limite_car = false;
    bool par_verif_limite_che = false;
    QString par_clientes_pbm;
    bool par_cpr_vendas_avista = false;
    std::uint8_t par_zerar_promocao = 0;
    bool par_print_vinculado_venda_te = false;
    // This is the numeric companion to the flag above it, read from a column of its own.
    std::int32_t par_print_vinculado_venda_te_num = 0;
    bool par_bloquear_vlr_taxa_entrega = false;
    bool par_imprimir_comprovante_baixa_entrega_ecf = false;
    std::int32_t par_tele_cartao_gprs = 0;
    bool par_totalizar_nf_por_formulario = false;
    bool par_permitir_reduzir_descto_promtabl = false;
    bool par_iniciar_descto_minimo_promtabl = false;
    bool par_solicitar_senha_reabertura = false;
    bool par_dispensar_lotes_antigos = false;
    QString Reservado_Texto14;
    bool par_contabil_system = false;
    QString par_fg_contabil;
    Currency par_limite_mes_cobert_ofertas;
    Currency par_vlr_padrao_aberta_caixa;
    Currency par_valor_msg_caixa;
    Currency par_valor_bloqueio_caixa;
    std::int32_t par_vias_adicionais = 0;
    std::uint8_t par_exigir_confirmacao_posse = 0;
    Currency par_valor_max_diferenca_caixa;
    QString par_produto_nota_convenio_semprodutos;
    bool par_considerar_todas_vendas = false;
    bool par_exigir_conferencia_lcto = false;
    bool par_permitir_retorno_cliente = false;
    bool par_imprimir_adendo_balanco = false;
    bool par_imprimir_adendo_venda = false;
    QString par_licenca_sanitaria;
    // This date is kept as the text read, not as a date type, so any parsing is left to the code
    // that uses it.
    QString par_data_ultimo_envio_sngpc;
    // It uses the same std::uint8_t as the COBRANCA_TAXA_TE_ constants, so it compares with them
    // directly. Its default of 0 matches none of them.
    std::uint8_t par_cobranca_taxa_te = 0;
    bool par_usar_comissao_promtabl = false;
    std::int32_t par_controle_liberacao = 0;
    bool par_solicitar_senha_ret_cli = false;
    bool par_solicitar_senha_transf = false;
    // It is a std::uint8_t, the type that Decode_SenhaBioCliente returns from a text.
    std::uint8_t par_solicitar_senha_bio_cliente = 0;
    bool par_exigir_cod_barras_valido = false;
    std::int32_t par_gerenciar_balanco_sngpc = 0;
    Currency par_perc_variacao_meta_fat_bruto;
    Currency par_perc_variacao_meta_perc_descto;
    Currency par_perc_variacao_meta_fat_liquido;
    Currency par_perc_variacao_meta_perc_cmv;
    Currency par_perc_variacao_meta_unidades;
    Currency par_perc_variacao_meta_ticket_medio;
    Currency par_perc_variacao_meta_clientes_atendidos;
    QString par_exigir_farmaceutico_venda_controlada;
    bool par_exigir_gerente_liberar_ecf = false;
    bool par_bloquear_venda_lote_vencido = false;
    bool par_realizar_recarga_celular_caixa = false;
    bool par_cpfcnpj_cons_venda = false;
    bool par_endereco_cons_venda = false;
    bool par_identificacao_cons_prevenda_orc = false;
    bool par_bloquear_tele_entrega_balcao = false;
    bool par_imprimir_automatico_finalizar_prevenda = false;
    bool par_imprimir_info_tele_entrega = false;
    bool par_exigir_senha_gerente_pagamento = false;
    std::int32_t par_nao_pedir_lotevcto_prevenda_tele_entrega = 0;
    std::int32_t par_layout_imp_ctrl_tele_entrega = 0;
    std::int32_t par_layout_imp_ctrl_expedicao = 0;
    std::int32_t par_ordenacao = 0;
    bool par_obrigar_centro_resultados = false;
    std::uint8_t par_coletar_receitas_quando = 0;
    QString par_coletar_receitas_em;
    bool par_solicitar_confirmacao_receita_farmaceutico = false;
    std::int32_t par_bloq_pbm_entrada_aprazo = 0;
    bool par_exigir_codbarraagualuz_valido = false;
    bool par_exigirautoriz_retcaixadiario = false;
    bool par_utilizarauditoria_caixarede = false;
    std::int32_t par_filial_exec_curva_abc = 0;
    std::int32_t par_scan_visualiza = 0;
    std::int32_t par_scan_colorida = 0;
    Currency par_scan_dpi;
    QString par_scan_padrao;
    bool par_utilizar_scan_receita = false;
    bool par_filial_somente_consulta = false;
    bool par_gerar_demanda_vda = false;
    QString par_cnpjmatriz;
    bool par_aplicar_menor_preco = false;
    QString par_controle_restricao_abertfech_cx;
    std::int32_t par_titulosconvenio_baixacxfin = 0;
    bool par_filial_administrativo = false;
    bool par_exigir_gerente_troca = false;
    bool par_caixa_exigir_devolucao_abertura = false;
    bool par_caixa_exigir_retirada_cheque = false;
    bool par_caixa_posse_cartao_controle = false;
    bool par_caixa_posse_convenio = false;
    Currency par_limite_venda_nfe;
    Currency par_limite_venda_nfce_sem_cpf;
    Currency par_limite_venda_nfce_com_cpf;
    Currency par_limite_venda_sat;
    Currency par_limite_venda_nfse;
    Currency par_limite_venda_ecf;
    Currency par_limite_venda_d1;
    bool par_definir_filial_na_venda_tele_entrega = false;
    bool par_utilizar_config_fg_destino_tele_entrega = false;
    std::int32_t par_tipo_frete_nfce = 0;
    std::int32_t par_imprimir_medicamento_controlado = 0;
    std::int32_t par_imprimir_medicamento = 0;
    QString par_impressora_posologia;
    std::int32_t par_nfperda_pcusto = 0;

    // Defaulted equality compares every field in declaration order, the spare ones included. A
    // field added to the struct joins the comparison with no further code, provided its type has
    // ==.
    bool operator==(const TReg_SCFPAR&) const = default;
};

// Delivery-fee charging modes 1 to 4 (their meaning belongs to the delivery-fee code).
enum : std::uint8_t {
    // The enum is unnamed, so its constants convert to std::uint8_t without a cast. They start at
    // 1, which leaves 0 outside the set.
    COBRANCA_TAXA_TE_1 = 1,
    COBRANCA_TAXA_TE_2 = 2,
    COBRANCA_TAXA_TE_3 = 3,
    COBRANCA_TAXA_TE_4 = 4
};

class TClass_Parametros : public TClass_Base {
public:
    // explicit stops a bare int from silently converting into a parameters object.
    explicit TClass_Parametros(int canal);
    ~TClass_Parametros() override;

    // Loads the row of the branch: status "" or "<.EOF.>" (the record then keeps its contents but
    // for the branch). A column that does not convert raises and leaves the record as it was.
    void Consultar(std::int32_t filial, QString& status);
    // This is an alias of Consultar and keeps the same status rules.
    void Consultar_Parametros(std::int32_t filial, QString& status) { Consultar(filial, status); }
    // It copies the cached registro_ and reads nothing, so it reflects only what the last
    // Consultar left.
    void Get_Registro(TReg_SCFPAR& registro) const { registro = registro_; }
    void Move_SQL_toRecord();
    bool NaoEncontrado() const { return naoEncontrado_; }

    std::uint8_t Get_CobrancaTaxaTE_byConfiguracao(std::int32_t filial);
    // Being static, it maps a number to a mode without needing a channel, and its result has the
    // type of the COBRANCA_TAXA_TE_ constants.
    static std::uint8_t Get_Tipo_Cobranca_Taxa_TEbyNum(int numero);
    bool Existe_Parametro_GrupoPrincipal(std::int32_t filial, std::int32_t grupoPrincipal);

    // These static converters work on a text alone and can be called without an instance.
    static std::int32_t Ret_Inteiro(const QString& texto);
    static Currency Ret_Valor(const QString& texto);
    static std::uint8_t Decode_SenhaBioCliente(const QString& texto);
    static void Add_ItemLista(int numero, const QString& valor, bool novaLista, int tamanhoMaximo,
                              QString& lista);
    // It is not const because a call may probe the table and store the answer in
    // hasDesctoVdaFciaPopular_.
    bool Has_DesctoVdaFciaPopular();
    void FreeCreate_Ptr(std::unique_ptr<QStringList>& lista, bool manterLiberada);

private:
    // Whether the row read may hold the column (the optional ones are probed).
    bool Presente(const char* coluna);
    // The rules that follow the columns read: the transfer printer, the PBM customers, options that
    // hang on others, and the two columns read by a rule of their own.
    void Aplica_Regras(TReg_SCFPAR& r);

    bool naoEncontrado_ = false;
    // This is the record that Consultar fills and Get_Registro copies out.
    TReg_SCFPAR registro_;
    QSet<QString> ausentes_;                    // optional columns the table lacks
    std::uint8_t hasDesctoVdaFciaPopular_ = 2;  // 2 not yet probed, 1 present, 0 absent
};
