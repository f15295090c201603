/*
 * Loads a branch's row of scfpar into a TReg_SCFPAR record and answers a few related parameter
 * questions. Consultar queries the row by branch. Move_SQL_toRecord then reads every column listed
 * in tabela() into a fresh record, skipping columns the database lacks: those in ausentes_, fixed
 * by the constructor, and par_use_descto_vda_fciapopular, probed lazily. Aplica_Regras then
 * derives fallbacks and reads the two columns that have rules of their own, all while the channel
 * still sits on that row, before the record replaces registro_. The delivery-fee charge type may
 * need a second lookup, which runs on the auxiliary channel so the main row stays in place.
 */
#include "masterdata/uClass_Parametros.h"

#include <cstring>

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

using MapaLinha::Forma;
using MapaLinha::SeNaoNumero;
using MapaLinha::SeVazio;

// The columns of scfpar with the rule each is read by; the two read by rules of their own
// (par_cobranca_taxa_te, par_solicitar_senha_bio_cliente) are read in Aplica_Regras.
const MapaLinha::Tabela<TReg_SCFPAR>& tabela() {
    using R = TReg_SCFPAR;
    // Built once, on the first call, as a function-local static; the entry order is the order in
    // which Move_SQL_toRecord reads the columns. Each entry names the column, a Forma saying how
    // its text is read, and the member it lands in. Some entries carry a SeVazio or SeNaoNumero
    // value as a fifth argument, handed on with the entry to MapaLinha::le.
    // par_print_vinculado_venda_te lands in a numeric member that Aplica_Regras turns into a flag.
    static const MapaLinha::Tabela<R> t{
        "scfpar",
        {
            {"par_cliente_balcao", "", Forma::Texto, &R::par_cliente_balcao},
            {"par_cliente_fcia_popular", "", Forma::Texto, &R::par_cliente_fcia_popular},
            {"par_pedir_qtde", "", Forma::Flag01, &R::par_pedir_qtde},
            {"par_impressora_40col", "", Forma::Inteiro, &R::par_impressora_40col, SeVazio{0}},
            {"par_index_lpt_ped", "", Forma::Inteiro, &R::par_index_lpt_ped, SeVazio{0}},
            {"par_porta_imp_40col", "", Forma::Texto, &R::par_porta_imp_40col},
            {"par_vias_impressao", "", Forma::Inteiro, &R::par_vias_impressao, SeVazio{1}},
            {"par_impressora_rec", "", Forma::Inteiro, &R::par_impressora_rec, SeVazio{0}},
            {"par_index_lpt_rec", "", Forma::Inteiro, &R::par_index_lpt_rec, SeVazio{0}},
            {"par_porta_imp_rec", "", Forma::Texto, &R::par_porta_imp_rec},
            {"par_impressora_orc", "", Forma::Inteiro, &R::par_impressora_orc},
            {"par_index_lpt_orc", "", Forma::Inteiro, &R::par_index_lpt_orc},
            {"par_porta_imp_orc", "", Forma::Texto, &R::par_porta_imp_orc},
            {"par_impressora_tel", "", Forma::Inteiro, &R::par_impressora_tel},
            {"par_index_lpt_tel", "", Forma::Inteiro, &R::par_index_lpt_tel},
            {"par_porta_imp_tel", "", Forma::Texto, &R::par_porta_imp_tel},
            {"par_impressora_modo_uso", "", Forma::Inteiro, &R::par_impressora_modo_uso, SeVazio{0}},
            {"par_index_lpt_modo_uso", "", Forma::Inteiro, &R::par_index_lpt_modo_uso, SeVazio{0}},
            {"par_porta_imp_modo_uso", "", Forma::Texto, &R::par_porta_imp_modo_uso},
            {"par_impressora_aut_caixa", "", Forma::Inteiro, &R::par_impressora_aut_caixa, SeVazio{0}},
            {"par_index_lpt_aut_caixa", "", Forma::Inteiro, &R::par_index_lpt_aut_caixa, SeVazio{0}},
            {"par_porta_imp_aut_caixa", "", Forma::Texto, &R::par_porta_imp_aut_caixa},
            {"par_impressora_transf", "", Forma::Inteiro, &R::par_impressora_transf, SeVazio{0}},
            {"par_index_lpt_transf", "", Forma::Inteiro, &R::par_index_lpt_transf, SeVazio{0}},
            {"par_porta_imp_transf", "", Forma::Texto, &R::par_porta_imp_transf},
            {"par_vias_impressao_transf", "", Forma::Inteiro, &R::par_vias_impressao_transf, SeNaoNumero{-1}},
            {"par_vias_impressao_ctarec", "", Forma::Inteiro, &R::par_vias_impressao_ctarec, SeNaoNumero{1}},
            {"par_porta_imp_nf", "", Forma::Texto, &R::par_porta_imp_nf},
            {"par_impressora_nf", "", Forma::Inteiro, &R::par_impressora_nf, SeVazio{0}},
            {"par_sair_descr_pedido", "", Forma::Flag01, &R::par_sair_descr_pedido},
            {"par_repetir_itens_pedido", "", Forma::Flag01, &R::par_repetir_itens_pedido},
            {"par_controlar_filial", "", Forma::Flag01, &R::par_controlar_filial},
            {"par_pedir_conf_impressao", "", Forma::Flag01, &R::par_pedir_conf_impressao},
            {"par_salto_final_pedido", "", Forma::Inteiro, &R::par_salto_final_pedido, SeVazio{0}},
            {"par_autenticar_fiscal", "", Forma::Inteiro, &R::par_autenticar_fiscal, SeVazio{0}},
            {"par_autenticar_titulos", "", Forma::Inteiro, &R::par_autenticar_titulos, SeVazio{0}},
            {"par_atualiza_preco_nfcpr", "", Forma::Flag01, &R::par_atualiza_preco_nfcpr},
            {"par_atualiza_abaixo", "", Forma::Flag01, &R::par_atualiza_abaixo},
            {"par_atualiza_preco_filial", "", Forma::Inteiro, &R::par_atualiza_preco_filial},
            {"par_abrir_gaveta_dinh", "", Forma::Flag01, &R::par_abrir_gaveta_dinh},
            {"par_curva_a", "", Forma::Texto, &R::par_curva_a},
            {"par_curva_b", "", Forma::Texto, &R::par_curva_b},
            {"par_curva_c", "", Forma::Texto, &R::par_curva_c},
            {"par_aceita_estoque_neg", "", Forma::Inteiro, &R::par_aceita_estoque_neg, SeVazio{0}},
            {"par_cotacao_dolar", "", Forma::Dec4, &R::par_cotacao_dolar, SeVazio{0}},
            {"par_cotacao_peso", "", Forma::Dec4, &R::par_cotacao_peso, SeVazio{0}},
            {"par_cotacao_guarani", "", Forma::Inteiro, &R::par_cotacao_guarani, SeVazio{0}},
            {"par_cotacao_euro_new", "", Forma::Dec4, &R::par_cotacao_euro_new, SeVazio{0}},
            {"par_pre_venda", "", Forma::Inteiro, &R::par_pre_venda},
            {"par_mover_resultado_auditoria", "", Forma::Flag01, &R::par_mover_resultado_auditoria},
            {"par_trans_2vias", "", Forma::Flag01, &R::par_trans_2vias},
            {"par_controle_tele", "", Forma::Flag01, &R::par_controle_tele},
            {"par_cartao_tele", "", Forma::Flag01, &R::par_cartao_tele},
            {"par_fide_valor", "", Forma::Dec4, &R::par_fide_valor, SeVazio{0}},
            {"par_fide_ponto", "", Forma::Inteiro, &R::par_fide_ponto, SeVazio{0}},
            {"par_descto_item", "", Forma::Flag01, &R::par_descto_item},
            {"par_verifica_tit_venda", "", Forma::Flag01, &R::par_verifica_tit_venda},
            {"par_nova_vda_verifica", "", Forma::Flag01, &R::par_nova_vda_verifica},
            {"par_comitante", "", Forma::Flag01, &R::par_comitante},
            {"par_print_descto_fimecf", "", Forma::Flag01, &R::par_print_descto_fimecf},
            {"par_print_vinculado_fcia_popular", "", Forma::Flag01, &R::par_print_vinculado_fcia_popular},
            {"par_imprimir_ctrl_ecf", "", Forma::Flag01, &R::par_imprimir_ctrl_ecf},
            {"par_imprimir_programa_fciapopular", "", Forma::Flag01, &R::par_imprimir_programa_fciapopular},
            {"par_use_descto_vda_fciapopular", "", Forma::Flag01, &R::par_use_descto_vda_fciapopular},
            {"par_lancar_titulo_vidalink", "", Forma::Flag01, &R::par_lancar_titulo_vidalink},
            {"par_msg_produto", "", Forma::Flag01, &R::par_msg_produto},
            {"par_imprime_cest_ncm", "", Forma::Flag01, &R::par_imprime_cest_ncm},
            {"par_showconsulta_rapida_produto", "", Forma::Flag01, &R::par_showconsulta_rapida_produto},
            {"par_arred_venda", "", Forma::Flag01, &R::par_arred_venda},
            {"par_arredondar_somente_centavos", "", Forma::Flag01, &R::par_arredondar_somente_centavos},
            {"par_senha_est_neg", "", Forma::Flag01, &R::par_senha_est_neg},
            {"par_deposito", "", Forma::Flag01, &R::par_deposito},
            {"par_receb_outras_fg", "", Forma::Flag01, &R::par_receb_outras_fg},
            {"par_simular_vdaonline", "", Forma::Flag01, &R::par_simular_vdaonline},
            {"par_permitir_tef_somente_controle_recebimento", "", Forma::Flag01,
             &R::par_permitir_tef_somente_controle_recebimento},
            {"par_chorao_recebimento", "", Forma::Flag01, &R::par_chorao_recebimento},
            {"par_pedir_senha_venda", "", Forma::Flag01, &R::par_pedir_senha_venda},
            {"par_multiplo_vendedor_venda", "", Forma::Flag01, &R::par_multiplo_vendedor_venda},
            {"par_receb_2vias", "", Forma::Flag01, &R::par_receb_2vias},
            {"par_transf_automatica", "", Forma::Flag01, &R::par_transf_automatica},
            {"par_reserva_demanda_filial_deposito", "", Forma::Flag01,
             &R::par_reserva_demanda_filial_deposito},
            {"par_utilizar_precompra", "", Forma::Flag01, &R::par_utilizar_precompra},
            {"par_utilizar_prerequisicao", "", Forma::Flag01, &R::par_utilizar_prerequisicao},
            {"par_lancar_cpa_logada", "", Forma::Flag01, &R::par_lancar_cpa_logada},
            {"par_controlar_alcada_cpa", "", Forma::Flag01, &R::par_controlar_alcada_cpa},
            {"par_lancar_lote_cpr", "", Forma::Flag01, &R::par_lancar_lote_cpr},
            {"par_lancar_cpa_req", "", Forma::Flag01, &R::par_lancar_cpa_req},
            {"par_produto_promocao_cpr", "", Forma::Flag01, &R::par_produto_promocao_cpr},
            {"par_trans_pcusto", "", Forma::Inteiro, &R::par_trans_pcusto, SeNaoNumero{0}},
            {"par_filial_te", "", Forma::Inteiro, &R::par_filial_te, SeVazio{0}},
            {"par_produto_te", "", Forma::Texto, &R::par_produto_te},
            {"par_posicao_cbluz", "", Forma::Texto, &R::par_posicao_cbluz},
            {"par_posicao_cbagua", "", Forma::Texto, &R::par_posicao_cbagua},
            {"par_posicao_cbfone", "", Forma::Texto, &R::par_posicao_cbfone},
            {"par_servidor_web_seq", "", Forma::Texto, &R::par_servidor_web_seq},
            {"par_conferir_itens_prevda", "", Forma::Inteiro, &R::par_conferir_itens_prevda},
            {"par_lancar_comissao_tp", "", Forma::Flag01, &R::par_lancar_comissao_tp},
            {"par_controle_caixa_te", "", Forma::Flag01, &R::par_controle_caixa_te},
            {"par_deduzir_estoque_pre", "", Forma::Flag01, &R::par_deduzir_estoque_pre},
            {"par_conferir_gnre", "", Forma::Flag01, &R::par_conferir_gnre},
            {"par_exigir_conf_prod_transf", "", Forma::Flag01, &R::par_exigir_conf_prod_transf},
            {"par_tele_2vias", "", Forma::Flag01, &R::par_tele_2vias},
            {"par_ind_atraso_max_cobr", "", Forma::Inteiro, &R::par_ind_atraso_max_cobr},
            {"par_red_aliq07", "", Forma::Dec4, &R::par_red_aliq07, SeVazio{0}},
            {"par_red_aliq12", "", Forma::Dec4, &R::par_red_aliq12, SeVazio{0}},
            {"par_red_aliq17", "", Forma::Dec4, &R::par_red_aliq17, SeVazio{0}},
            {"par_red_aliq18", "", Forma::Dec4, &R::par_red_aliq18, SeVazio{0}},
            {"par_red_aliq19", "", Forma::Dec4, &R::par_red_aliq19, SeVazio{0}},
            {"par_red_aliq25", "", Forma::Dec4, &R::par_red_aliq25, SeVazio{0}},
            {"par_red_aliq27", "", Forma::Dec4, &R::par_red_aliq27, SeVazio{0}},
            {"par_verif_limite_car", "", Forma::Flag01, &R::par_verif_limite_car},
            {"par_verif_limite_che", "", Forma::Flag01, &R::par_verif_limite_che},
            {"par_clientes_pbm", "", Forma::Texto, &R::par_clientes_pbm},
            {"par_cpr_vendas_avista", "", Forma::Flag01, &R::par_cpr_vendas_avista},
            {"par_zerar_promocao", "", Forma::Inteiro, &R::par_zerar_promocao},
            {"par_print_vinculado_venda_te", "", Forma::Inteiro, &R::par_print_vinculado_venda_te_num},
            {"par_bloquear_vlr_taxa_entrega", "", Forma::Flag01, &R::par_bloquear_vlr_taxa_entrega},
            {"par_imprimir_comprovante_baixa_entrega_ecf", "", Forma::Flag01,
             &R::par_imprimir_comprovante_baixa_entrega_ecf},
            {"par_tele_cartao_gprs", "", Forma::Inteiro, &R::par_tele_cartao_gprs, SeNaoNumero{0}},
            {"par_totalizar_nf_por_formulario", "", Forma::Flag01, &R::par_totalizar_nf_por_formulario},
            {"par_permitir_reduzir_descto_promtabl", "", Forma::Flag01,
             &R::par_permitir_reduzir_descto_promtabl},
            {"par_iniciar_descto_minimo_promtabl", "", Forma::Flag01, &R::par_iniciar_descto_minimo_promtabl},
            {"par_solicitar_senha_reabertura", "", Forma::Flag01, &R::par_solicitar_senha_reabertura},
            {"par_dispensar_lotes_antigos", "", Forma::Flag01, &R::par_dispensar_lotes_antigos},
            {"par_contabil_system", "", Forma::Flag01, &R::par_contabil_system},
            {"par_fg_contabil", "", Forma::Texto, &R::par_fg_contabil},
            {"par_limite_mes_cobert_ofertas", "", Forma::Dec4, &R::par_limite_mes_cobert_ofertas, SeVazio{0}},
            {"par_vlr_padrao_aberta_caixa", "", Forma::Dec4, &R::par_vlr_padrao_aberta_caixa, SeVazio{0}},
            {"par_valor_msg_caixa", "", Forma::Dec4, &R::par_valor_msg_caixa, SeVazio{0}},
            {"par_valor_bloqueio_caixa", "", Forma::Dec4, &R::par_valor_bloqueio_caixa, SeVazio{0}},
            {"par_vias_adicionais", "", Forma::Inteiro, &R::par_vias_adicionais, SeNaoNumero{-1}},
            {"par_exigir_confirmacao_posse", "", Forma::Inteiro, &R::par_exigir_confirmacao_posse},
            {"par_valor_max_diferenca_caixa", "", Forma::Dec4, &R::par_valor_max_diferenca_caixa, SeVazio{0}},
            {"par_produto_nota_convenio_semprodutos", "", Forma::Texto,
             &R::par_produto_nota_convenio_semprodutos},
            {"par_considerar_todas_vendas", "", Forma::Flag01, &R::par_considerar_todas_vendas},
            {"par_exigir_conferencia_lcto", "", Forma::Flag01, &R::par_exigir_conferencia_lcto},
            {"par_permitir_retorno_cliente", "", Forma::Flag01, &R::par_permitir_retorno_cliente},
            {"par_imprimir_adendo_balanco", "", Forma::Flag01, &R::par_imprimir_adendo_balanco},
            {"par_imprimir_adendo_venda", "", Forma::Flag01, &R::par_imprimir_adendo_venda},
            {"par_licenca_sanitaria", "", Forma::Texto, &R::par_licenca_sanitaria},
            {"par_data_ultimo_envio_sngpc", "", Forma::Texto, &R::par_data_ultimo_envio_sngpc},
            {"par_usar_comissao_promtabl", "", Forma::Flag01, &R::par_usar_comissao_promtabl},
            {"par_controle_liberacao", "", Forma::Inteiro, &R::par_controle_liberacao},
            {"par_solicitar_senha_ret_cli", "", Forma::Flag01, &R::par_solicitar_senha_ret_cli},
            {"par_solicitar_senha_transf", "", Forma::Flag01, &R::par_solicitar_senha_transf},
            {"par_exigir_cod_barras_valido", "", Forma::Flag01, &R::par_exigir_cod_barras_valido},
            {"par_gerenciar_balanco_sngpc", "", Forma::Inteiro, &R::par_gerenciar_balanco_sngpc},
            {"par_perc_variacao_meta_fat_bruto", "", Forma::Dec4, &R::par_perc_variacao_meta_fat_bruto},
            {"par_perc_variacao_meta_perc_descto", "", Forma::Dec4, &R::par_perc_variacao_meta_perc_descto},
            {"par_perc_variacao_meta_fat_liquido", "", Forma::Dec4, &R::par_perc_variacao_meta_fat_liquido},
            {"par_perc_variacao_meta_perc_cmv", "", Forma::Dec4, &R::par_perc_variacao_meta_perc_cmv},
            {"par_perc_variacao_meta_unidades", "", Forma::Dec4, &R::par_perc_variacao_meta_unidades},
            {"par_perc_variacao_meta_ticket_medio", "", Forma::Dec4, &R::par_perc_variacao_meta_ticket_medio},
            {"par_perc_variacao_meta_clientes_atendidos", "", Forma::Dec4,
             &R::par_perc_variacao_meta_clientes_atendidos},
            {"par_exigir_farmaceutico_venda_controlada", "", Forma::Texto,
             &R::par_exigir_farmaceutico_venda_controlada},
            {"par_exigir_gerente_liberar_ecf", "", Forma::Flag01, &R::par_exigir_gerente_liberar_ecf},
            {"par_bloquear_venda_lote_vencido", "", Forma::Flag01, &R::par_bloquear_venda_lote_vencido},
            {"par_realizar_recarga_celular_caixa", "", Forma::Flag01, &R::par_realizar_recarga_celular_caixa},
            {"par_cpfcnpj_cons_venda", "", Forma::Flag01, &R::par_cpfcnpj_cons_venda},
            {"par_endereco_cons_venda", "", Forma::Flag01, &R::par_endereco_cons_venda},
            {"par_identificacao_cons_prevenda_orc", "", Forma::Flag01,
             &R::par_identificacao_cons_prevenda_orc},
            {"par_bloquear_tele_entrega_balcao", "", Forma::Flag01, &R::par_bloquear_tele_entrega_balcao},
            {"par_imprimir_automatico_finalizar_prevenda", "", Forma::Flag01,
             &R::par_imprimir_automatico_finalizar_prevenda},
            {"par_imprimir_info_tele_entrega", "", Forma::Flag01, &R::par_imprimir_info_tele_entrega},
            {"par_exigir_senha_gerente_pagamento", "", Forma::Flag01, &R::par_exigir_senha_gerente_pagamento},
            {"par_nao_pedir_lotevcto_prevenda_tele_entrega", "", Forma::Inteiro,
             &R::par_nao_pedir_lotevcto_prevenda_tele_entrega},
            {"par_layout_imp_ctrl_tele_entrega", "", Forma::Inteiro, &R::par_layout_imp_ctrl_tele_entrega},
            {"par_layout_imp_ctrl_expedicao", "", Forma::Inteiro, &R::par_layout_imp_ctrl_expedicao},
            {"par_ordenacao", "", Forma::Inteiro, &R::par_ordenacao},
            {"par_obrigar_centro_resultados", "", Forma::Flag01, &R::par_obrigar_centro_resultados},
            {"par_coletar_receitas_quando", "", Forma::Inteiro, &R::par_coletar_receitas_quando},
            {"par_coletar_receitas_em", "", Forma::Texto, &R::par_coletar_receitas_em},
            {"par_solicitar_confirmacao_receita_farmaceutico", "", Forma::Flag01,
             &R::par_solicitar_confirmacao_receita_farmaceutico},
            {"par_bloq_pbm_entrada_aprazo", "", Forma::Inteiro, &R::par_bloq_pbm_entrada_aprazo},
            {"par_exigir_codbarraagualuz_valido", "", Forma::Flag01, &R::par_exigir_codbarraagualuz_valido},
            {"par_exigirautoriz_retcaixadiario", "", Forma::Flag01, &R::par_exigirautoriz_retcaixadiario},
            {"par_utilizarauditoria_caixarede", "", Forma::Flag01, &R::par_utilizarauditoria_caixarede},
            {"par_filial_exec_curva_abc", "", Forma::Inteiro, &R::par_filial_exec_curva_abc},
            {"par_scan_visualiza", "", Forma::Inteiro, &R::par_scan_visualiza},
            {"par_scan_colorida", "", Forma::Inteiro, &R::par_scan_colorida},
            {"par_scan_dpi", "", Forma::Dec4, &R::par_scan_dpi},
            {"par_scan_padrao", "", Forma::Texto, &R::par_scan_padrao},
            {"par_utilizar_scan_receita", "", Forma::Flag01, &R::par_utilizar_scan_receita},
            {"par_filial_somente_consulta", "", Forma::Flag01, &R::par_filial_somente_consulta},
            {"par_gerar_demanda_vda", "", Forma::Flag01, &R::par_gerar_demanda_vda},
            {"par_cnpjmatriz", "", Forma::Texto, &R::par_cnpjmatriz},
            {"par_aplicar_menor_preco", "", Forma::Flag01, &R::par_aplicar_menor_preco},
            {"par_controle_restricao_abertfech_cx", "", Forma::Texto,
             &R::par_controle_restricao_abertfech_cx},
            {"par_titulosconvenio_baixacxfin", "", Forma::Inteiro, &R::par_titulosconvenio_baixacxfin},
            {"par_filial_administrativo", "", Forma::Flag01, &R::par_filial_administrativo},
            {"par_exigir_gerente_troca", "", Forma::Flag01, &R::par_exigir_gerente_troca},
            {"par_caixa_exigir_devolucao_abertura", "", Forma::Flag01,
             &R::par_caixa_exigir_devolucao_abertura},
            {"par_caixa_exigir_retirada_cheque", "", Forma::Flag01, &R::par_caixa_exigir_retirada_cheque},
            {"par_caixa_posse_cartao_controle", "", Forma::Flag01, &R::par_caixa_posse_cartao_controle},
            {"par_caixa_posse_convenio", "", Forma::Flag01, &R::par_caixa_posse_convenio},
            {"par_limite_venda_nfe", "", Forma::Dec4, &R::par_limite_venda_nfe},
            {"par_limite_venda_nfce_sem_cpf", "", Forma::Dec4, &R::par_limite_venda_nfce_sem_cpf},
            {"par_limite_venda_nfce_com_cpf", "", Forma::Dec4, &R::par_limite_venda_nfce_com_cpf},
            {"par_limite_venda_sat", "", Forma::Dec4, &R::par_limite_venda_sat},
            {"par_limite_venda_nfse", "", Forma::Dec4, &R::par_limite_venda_nfse},
            {"par_limite_venda_ecf", "", Forma::Dec4, &R::par_limite_venda_ecf},
            {"par_limite_venda_d1", "", Forma::Dec4, &R::par_limite_venda_d1},
            {"par_definir_filial_na_venda_tele_entrega", "", Forma::Flag01,
             &R::par_definir_filial_na_venda_tele_entrega},
            {"par_utilizar_config_fg_destino_tele_entrega", "", Forma::Flag01,
             &R::par_utilizar_config_fg_destino_tele_entrega},
            {"par_tipo_frete_nfce", "", Forma::Inteiro, &R::par_tipo_frete_nfce, SeNaoNumero{0}},
            {"par_imprimir_medicamento_controlado", "", Forma::Inteiro,
             &R::par_imprimir_medicamento_controlado, SeNaoNumero{1}},
            {"par_imprimir_medicamento", "", Forma::Inteiro, &R::par_imprimir_medicamento, SeNaoNumero{1}},
            {"par_impressora_posologia", "", Forma::Texto, &R::par_impressora_posologia},
            {"par_nfperda_pcusto", "", Forma::Inteiro, &R::par_nfperda_pcusto, SeNaoNumero{0}},
        }};
    // A reference to the single static table, so callers never copy the column list.
    return t;
}

// Columns that older databases lack: read where the table has them, false or empty otherwise.
// par_use_descto_vda_fciapopular is probed apart, on first use (Has_DesctoVdaFciaPopular).
const char* const kOpcionais[] = {
    "par_contabil_system", "par_showconsulta_rapida_produto", "par_reserva_demanda_filial_deposito",
    "par_fg_contabil",     "par_exigir_gerente_liberar_ecf",  "par_bloquear_venda_lote_vencido"};
// Presente compares column names against this with strcmp, so it must spell exactly the name used
// in the table entry above; kOpcionais does not list it, so ausentes_ never holds it.
const char* const kDesctoVdaFciaPopular = "par_use_descto_vda_fciapopular";

}  // namespace

// Fills ausentes_ once, and the set then stays fixed for the object's life. Each column in
// kOpcionais counts as absent unless isZarivovdoBancoDados is true and isFieldExists finds it in
// scfpar; when that check is false, no column is probed and all six are absent.
TClass_Parametros::TClass_Parametros(int canal) : TClass_Base(canal, QStringLiteral("TClass_Parametros")) {
    // Taken once before the loop rather than asked again for each of the six columns.
    const bool zarivovdo = isZarivovdoBancoDados();
    for (const char* coluna : kOpcionais)
        if (!zarivovdo || !isFieldExists(QStringLiteral("scfpar"), QString::fromLatin1(coluna), 0))
            ausentes_.insert(QString::fromLatin1(coluna));
}

TClass_Parametros::~TClass_Parametros() = default;

// Sets status to Status::kErroDefault first, so if the body does not reach its end, that value is
// left in place. With no row, status becomes Status::kEof and registro_ keeps its old fields,
// apart from par_fg. With a row, the record is reloaded and status is cleared.
void TClass_Parametros::Consultar(std::int32_t filial, QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        // Stored before the query because Move_SQL_toRecord copies par_fg from registro_ into the
        // new record; scfpar's own column is not read back. It also stays set when no row is
        // found.
        registro_.par_fg = filial;
        Valida_Tabela(Canal());
        Envia_SQL(QStringLiteral("select * from scfpar where par_fg=:fg"));
        // Binds the branch to the :fg placeholder of the statement just sent.
        MapaLinha::Valores(Canal()).inteiro(filial);
        Exec_SQL(Canal(), EXEC_ABRIR);
        // Kept in naoEncontrado_, so the outcome of the last lookup can be seen after status has
        // been overwritten.
        naoEncontrado_ = Exec_SQL(Canal(), EXEC_EOF);
        if (naoEncontrado_) {
            status = Status::kEof;
            return;
        }
        // Reads and derives the record on the same channel that now sits on the found row.
        Move_SQL_toRecord();
        status.clear();
    });
}

// A column counts as present unless the constructor put it in ausentes_. Columns outside
// kOpcionais are therefore always present. The fciapopular column is the one exception and goes
// through its own lazy probe instead.
bool TClass_Parametros::Presente(const char* coluna) {
    if (std::strcmp(coluna, kDesctoVdaFciaPopular) == 0) return Has_DesctoVdaFciaPopular();
    return !ausentes_.contains(QLatin1String(coluna));
}

void TClass_Parametros::Move_SQL_toRecord() {
    Protege(QStringLiteral("Move_SQL_toRecord"), [&] {
        // Read into a new record: a column that fails leaves the loaded one as it was.
        TReg_SCFPAR r;
        // par_fg has no entry in tabela(), so without this copy the new record would lose the
        // branch that Consultar stored.
        r.par_fg = registro_.par_fg;
        for (const auto& coluna : tabela().colunas)
            if (Presente(coluna.coluna)) MapaLinha::le(Canal(), coluna, r, MapaLinha::Leitura::Estrita);
        // Must run before the assignment, and while the channel still sits on the row, because
        // Aplica_Regras reads two more columns straight from it.
        Aplica_Regras(r);
        // Only a fully read and derived record replaces the loaded one.
        registro_ = r;
    });
}

// Works on the new record and the channel's current scfpar row. It fills in what the column map
// cannot: fallbacks between columns, a derived flag, and the two columns read by their own rules.
void TClass_Parametros::Aplica_Regras(TReg_SCFPAR& r) {
    // Without its own printer, the transfer takes the order printer.
    if (r.par_impressora_transf < 0) {
        // All four transfer printer settings are taken together, printer, LPT index, port and
        // copies, so a transfer never mixes its own values with the order printer's.
        r.par_impressora_transf = r.par_impressora_40col;
        r.par_index_lpt_transf = r.par_index_lpt_ped;
        r.par_porta_imp_transf = r.par_porta_imp_40col;
        r.par_vias_impressao_transf = r.par_vias_impressao;
    }
    // Only when no PBM list is set, builds one from the popular-pharmacy customer under key 13,
    // limited to 255 characters. For example, par_cliente_fcia_popular "4521" gives
    // par_clientes_pbm "13=4521".
    if (r.par_clientes_pbm.isEmpty() && !r.par_cliente_fcia_popular.isEmpty())
        Add_ItemLista(13, r.par_cliente_fcia_popular, true, 255, r.par_clientes_pbm);
    // The stored number becomes a flag: 1, 2 or more give true; 0 and negative values give false.
    r.par_print_vinculado_venda_te = r.par_print_vinculado_venda_te_num >= 1;
    // The tabloid discount options hold only where the item discount does.
    r.par_permitir_reduzir_descto_promtabl = r.par_permitir_reduzir_descto_promtabl && r.par_descto_item;
    r.par_iniciar_descto_minimo_promtabl = r.par_iniciar_descto_minimo_promtabl && r.par_descto_item;
    // Read from the object's channel, so this works only while the channel sits on the scfpar row
    // that Consultar found.
    const std::int32_t n = LeituraCampos::Inteiro(Canal(), QStringLiteral("par_cobranca_taxa_te"));
    // A value of zero or more maps directly, for example 2 gives COBRANCA_TAXA_TE_3. A negative
    // value falls back to deriving the type from the branch's configuration, which issues its own
    // queries on the auxiliary channel.
    r.par_cobranca_taxa_te =
        n >= 0 ? Get_Tipo_Cobranca_Taxa_TEbyNum(n) : Get_CobrancaTaxaTE_byConfiguracao(r.par_fg);
    // "0" gives 1, and any other text, including an empty column, gives 2.
    r.par_solicitar_senha_bio_cliente = Decode_SenhaBioCliente(
        LeituraCampos::Texto(Canal(), QStringLiteral("par_solicitar_senha_bio_cliente")));
}

// Maps only 0 to 3, to COBRANCA_TAXA_TE_1 through COBRANCA_TAXA_TE_4. For example, 3 gives
// COBRANCA_TAXA_TE_4, while 4 or -1 raise an Exception.
std::uint8_t TClass_Parametros::Get_Tipo_Cobranca_Taxa_TEbyNum(int numero) {
    switch (numero) {
        case 0:
            return COBRANCA_TAXA_TE_1;
        case 1:
            return COBRANCA_TAXA_TE_2;
        case 2:
            return COBRANCA_TAXA_TE_3;
        case 3:
            return COBRANCA_TAXA_TE_4;
        default:
            throw Exception(
                QStringLiteral("Erro em \"Get_Tipo_Cobranca_Taxa_TEbyNum\":  Operação nao definida"));
    }
}

// Reads the branch's scfpar row again. A par_cobranca_taxa_te of zero or more is mapped by number.
// Otherwise, a par_produto_te no greater than a default Currency gives COBRANCA_TAXA_TE_1. With a
// product set, the presence of a faitel row with code -1 and city -1 gives COBRANCA_TAXA_TE_3, and
// its absence gives COBRANCA_TAXA_TE_2. A branch with no scfpar row raises an Exception.
std::uint8_t TClass_Parametros::Get_CobrancaTaxaTE_byConfiguracao(std::int32_t filial) {
    return Protege(QStringLiteral("Get_CobrancaTaxaTE_byConfiguracao"), [&]() -> std::uint8_t {
        // On the auxiliary channel: the object's own channel may be reading the parameter row.
        const int c = Get_TabelaAux();
        Envia_SQL(
            QStringLiteral("select par_cobranca_taxa_te,par_produto_te from scfpar where par_fg=:filial"));
        // Binds the branch to the :filial placeholder on the auxiliary channel c, the same channel
        // the statement runs on.
        MapaLinha::Valores(c).inteiro(filial);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF))
            throw Exception(QStringLiteral("Erro em \"Get_CobrancaTaxaTE_byConfiguracao\": não encontrada "
                                           "parametrização para a filial \"%1\"")
                                .arg(filial));
        // Checked here again so the function also gives the right answer when it is called on its
        // own, outside Aplica_Regras.
        const std::int32_t n = LeituraCampos::Inteiro(c, QStringLiteral("par_cobranca_taxa_te"));
        if (n >= 0) return Get_Tipo_Cobranca_Taxa_TEbyNum(n);
        const Currency produto = LeituraCampos::MoedaBranda(c, QStringLiteral("par_produto_te"));
        // With no positive fee product there is nothing to look up in faitel, so the first type is
        // returned.
        if (produto <= Currency()) return COBRANCA_TAXA_TE_1;
        // Reuses channel c, replacing the scfpar result; nothing from that row is read after this
        // point.
        Envia_SQL(
            QStringLiteral("select * from faitel where fai_fg=:Filial and fai_codigo=-1 and fai_cidade=-1"));
        MapaLinha::Valores(c).inteiro(filial);
        Exec_SQL(c, EXEC_ABRIR);
        // Only whether a row exists matters; none of the faitel row's fields are read.
        return Exec_SQL(c, EXEC_EOF) ? COBRANCA_TAXA_TE_2 : COBRANCA_TAXA_TE_3;
    });
}

// Runs on the object's own channel, so it replaces any scfpar row that channel held;
// Aplica_Regras' channel reads must not come after it. The answer is true when at least one
// scfpar2 row matches the branch and main group.
bool TClass_Parametros::Existe_Parametro_GrupoPrincipal(std::int32_t filial, std::int32_t grupoPrincipal) {
    Envia_SQL(
        QStringLiteral("select * from scfpar2  where par_fg = :fg and par_grupo_principal = :GrupoPrinc"));
    MapaLinha::Valores v(Canal());
    // The branch is bound before the group, the same order in which :fg and :GrupoPrinc appear in
    // the statement.
    v.inteiro(filial);
    v.inteiro(grupoPrincipal);
    Exec_SQL(Canal(), EXEC_ABRIR);
    return !Exec_SQL(Canal(), EXEC_EOF);
}

// Empty text gives 0, and any other text goes through LeituraCampos::InteiroEstrito.
std::int32_t TClass_Parametros::Ret_Inteiro(const QString& texto) {
    return texto.isEmpty() ? 0 : LeituraCampos::InteiroEstrito(texto);
}

// Same as Ret_Inteiro but for money: empty text gives a default Currency, and other text goes
// through LeituraCampos::MoedaEstrita.
Currency TClass_Parametros::Ret_Valor(const QString& texto) {
    return texto.isEmpty() ? Currency() : LeituraCampos::MoedaEstrita(texto);
}

std::uint8_t TClass_Parametros::Decode_SenhaBioCliente(const QString& texto) {
    return texto == QLatin1String("0") ? 1 : 2;
}

// Builds a ';'-separated list of "numero=valor" items; novaLista starts the list over. The whole
// result is cut to tamanhoMaximo characters, so an item that does not fit is cut short, not
// dropped. For example, "13=4521" plus item 14 with value "99" gives "13=4521;14=99", or
// "13=4521;14" with a maximum of 10.
void TClass_Parametros::Add_ItemLista(int numero, const QString& valor, bool novaLista, int tamanhoMaximo,
                                      QString& lista) {
    if (novaLista) lista.clear();
    if (!lista.isEmpty()) lista += QLatin1Char(';');
    lista = (lista + QString::number(numero) + QLatin1Char('=') + valor).left(tamanhoMaximo);
}

// A three-state cache: 2 means not yet probed, 1 present, 0 absent. isFieldExists therefore runs
// at most once per object, on the first call, which is usually made by Presente during the first
// load.
bool TClass_Parametros::Has_DesctoVdaFciaPopular() {
    if (hasDesctoVdaFciaPopular_ == 2)
        hasDesctoVdaFciaPopular_ =
            isFieldExists(QStringLiteral("scfpar"), QStringLiteral("par_use_descto_vda_fciapopular"), 0) ? 1
                                                                                                         : 0;
    return hasDesctoVdaFciaPopular_ == 1;
}

// Always drops the current list. Unless manterLiberada is true, it then puts a new empty
// QStringList in its place, so a true flag leaves the pointer empty.
void TClass_Parametros::FreeCreate_Ptr(std::unique_ptr<QStringList>& lista, bool manterLiberada) {
    Protege(QStringLiteral("FreeCreate_Ptr"), [&] {
        lista.reset();
        if (!manterLiberada) lista = std::make_unique<QStringList>();
    });
}
