#include "masterdata/uClass_Parametros.h"

#include "framework/LeituraCampos.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

TClass_Parametros::TClass_Parametros(int canal) : TClass_Base(canal, QStringLiteral("TClass_Parametros")) {
    if (!isZarivovdoBancoDados()) return;
    const QString t = QStringLiteral("scfpar");
    hasContabilSystem_ = isFieldExists(t, QStringLiteral("par_contabil_system"), 0);
    hasShowConsultaRapidaProduto_ = isFieldExists(t, QStringLiteral("par_showconsulta_rapida_produto"), 0);
    hasReservaDemandaFilialDeposito_ =
        isFieldExists(t, QStringLiteral("par_reserva_demanda_filial_deposito"), 0);
    hasFgContabil_ = isFieldExists(t, QStringLiteral("par_fg_contabil"), 0);
    hasExigirGerenteLiberarEcf_ = isFieldExists(t, QStringLiteral("par_exigir_gerente_liberar_ecf"), 0);
    hasBloquearVendaLoteVencido_ = isFieldExists(t, QStringLiteral("par_bloquear_venda_lote_vencido"), 0);
}

TClass_Parametros::~TClass_Parametros() = default;

void TClass_Parametros::Consultar(std::int32_t filial, QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        registro_.par_fg = filial;
        Valida_Tabela(Canal());
        Envia_SQL(QStringLiteral("select * from scfpar where par_fg=:fg"));
        Instr_SQL(Canal(), 1, SQL_INTEIRO, QString::number(filial));
        Exec_SQL(Canal(), EXEC_ABRIR);
        naoEncontrado_ = Exec_SQL(Canal(), EXEC_EOF);
        if (naoEncontrado_) {
            status = Status::kEof;
            return;
        }
        Move_SQL_toRecord();
        status.clear();
    });
}

void TClass_Parametros::Move_SQL_toRecord() {
    Protege(QStringLiteral("Move_SQL_toRecord"), [&] {
        using namespace LeituraCampos;
        const int c = Canal();
        // Read into a copy: a column that fails leaves the loaded record as it was.
        TReg_SCFPAR r = registro_;
        r.par_cliente_balcao = Texto(c, QStringLiteral("par_cliente_balcao"));
        r.par_cliente_fcia_popular = Texto(c, QStringLiteral("par_cliente_fcia_popular"));
        r.par_pedir_qtde = Flag(c, QStringLiteral("par_pedir_qtde"));
        r.Reservado_Int1 = 0;
        r.Reservado_Int2 = 0;
        r.par_impressora_40col = InteiroVazio(c, QStringLiteral("par_impressora_40col"));
        r.par_index_lpt_ped = InteiroVazio(c, QStringLiteral("par_index_lpt_ped"));
        r.par_porta_imp_40col = Texto(c, QStringLiteral("par_porta_imp_40col"));
        r.par_vias_impressao = InteiroVazio(c, QStringLiteral("par_vias_impressao"), 1);
        r.par_impressora_rec = InteiroVazio(c, QStringLiteral("par_impressora_rec"));
        r.par_index_lpt_rec = InteiroVazio(c, QStringLiteral("par_index_lpt_rec"));
        r.par_porta_imp_rec = Texto(c, QStringLiteral("par_porta_imp_rec"));
        r.par_impressora_orc = Inteiro(c, QStringLiteral("par_impressora_orc"));
        r.par_index_lpt_orc = Inteiro(c, QStringLiteral("par_index_lpt_orc"));
        r.par_porta_imp_orc = Texto(c, QStringLiteral("par_porta_imp_orc"));
        r.par_impressora_tel = Inteiro(c, QStringLiteral("par_impressora_tel"));
        r.par_index_lpt_tel = Inteiro(c, QStringLiteral("par_index_lpt_tel"));
        r.par_porta_imp_tel = Texto(c, QStringLiteral("par_porta_imp_tel"));
        r.par_impressora_modo_uso = InteiroVazio(c, QStringLiteral("par_impressora_modo_uso"));
        r.par_index_lpt_modo_uso = InteiroVazio(c, QStringLiteral("par_index_lpt_modo_uso"));
        r.par_porta_imp_modo_uso = Texto(c, QStringLiteral("par_porta_imp_modo_uso"));
        r.par_impressora_aut_caixa = InteiroVazio(c, QStringLiteral("par_impressora_aut_caixa"));
        r.par_index_lpt_aut_caixa = InteiroVazio(c, QStringLiteral("par_index_lpt_aut_caixa"));
        r.par_porta_imp_aut_caixa = Texto(c, QStringLiteral("par_porta_imp_aut_caixa"));
        r.par_impressora_transf = InteiroVazio(c, QStringLiteral("par_impressora_transf"));
        r.par_index_lpt_transf = InteiroVazio(c, QStringLiteral("par_index_lpt_transf"));
        r.par_porta_imp_transf = Texto(c, QStringLiteral("par_porta_imp_transf"));
        r.par_vias_impressao_transf = InteiroPadrao(c, QStringLiteral("par_vias_impressao_transf"), -1);
        r.par_vias_impressao_ctarec = InteiroPadrao(c, QStringLiteral("par_vias_impressao_ctarec"), 1);
        r.par_porta_imp_nf = Texto(c, QStringLiteral("par_porta_imp_nf"));
        r.par_impressora_nf = InteiroVazio(c, QStringLiteral("par_impressora_nf"));
        // Without its own printer, the transfer takes the order printer.
        if (r.par_impressora_transf < 0) {
            r.par_impressora_transf = r.par_impressora_40col;
            r.par_index_lpt_transf = r.par_index_lpt_ped;
            r.par_porta_imp_transf = r.par_porta_imp_40col;
            r.par_vias_impressao_transf = r.par_vias_impressao;
        }
        for (QString* t : {&r.Reservado_Texto1, &r.Reservado_Texto2, &r.Reservado_Texto3, &r.Reservado_Texto4,
                           &r.Reservado_Texto5, &r.Reservado_Texto6, &r.Reservado_Texto7})
            t->clear();
        r.par_sair_descr_pedido = Flag(c, QStringLiteral("par_sair_descr_pedido"));
        r.par_repetir_itens_pedido = Flag(c, QStringLiteral("par_repetir_itens_pedido"));
        r.par_controlar_filial = Flag(c, QStringLiteral("par_controlar_filial"));
        r.par_pedir_conf_impressao = Flag(c, QStringLiteral("par_pedir_conf_impressao"));
        r.par_salto_final_pedido = InteiroVazio(c, QStringLiteral("par_salto_final_pedido"));
        r.par_autenticar_fiscal = InteiroVazio(c, QStringLiteral("par_autenticar_fiscal"));
        r.par_autenticar_titulos = InteiroVazio(c, QStringLiteral("par_autenticar_titulos"));
        r.par_atualiza_preco_nfcpr = Flag(c, QStringLiteral("par_atualiza_preco_nfcpr"));
        r.par_atualiza_abaixo = Flag(c, QStringLiteral("par_atualiza_abaixo"));
        r.par_atualiza_preco_filial = Byte(c, QStringLiteral("par_atualiza_preco_filial"));
        r.par_abrir_gaveta_dinh = Flag(c, QStringLiteral("par_abrir_gaveta_dinh"));
        r.par_curva_a = Texto(c, QStringLiteral("par_curva_a"));
        r.par_curva_b = Texto(c, QStringLiteral("par_curva_b"));
        r.par_curva_c = Texto(c, QStringLiteral("par_curva_c"));
        r.par_aceita_estoque_neg = InteiroVazio(c, QStringLiteral("par_aceita_estoque_neg"));
        r.par_cotacao_dolar = MoedaVazio(c, QStringLiteral("par_cotacao_dolar"));
        r.par_cotacao_peso = MoedaVazio(c, QStringLiteral("par_cotacao_peso"));
        r.par_cotacao_guarani = InteiroVazio(c, QStringLiteral("par_cotacao_guarani"));
        r.par_cotacao_euro_new = MoedaVazio(c, QStringLiteral("par_cotacao_euro_new"));
        r.par_pre_venda = Byte(c, QStringLiteral("par_pre_venda"));
        r.par_mover_resultado_auditoria = Flag(c, QStringLiteral("par_mover_resultado_auditoria"));
        r.par_trans_2vias = Flag(c, QStringLiteral("par_trans_2vias"));
        r.par_controle_tele = Flag(c, QStringLiteral("par_controle_tele"));
        r.par_cartao_tele = Flag(c, QStringLiteral("par_cartao_tele"));
        r.par_fide_valor = MoedaVazio(c, QStringLiteral("par_fide_valor"));
        r.par_fide_ponto = InteiroVazio(c, QStringLiteral("par_fide_ponto"));
        r.par_descto_item = Flag(c, QStringLiteral("par_descto_item"));
        r.par_verifica_tit_venda = Flag(c, QStringLiteral("par_verifica_tit_venda"));
        r.par_nova_vda_verifica = Flag(c, QStringLiteral("par_nova_vda_verifica"));
        r.par_comitante = Flag(c, QStringLiteral("par_comitante"));
        r.par_print_descto_fimecf = Flag(c, QStringLiteral("par_print_descto_fimecf"));
        r.par_print_vinculado_fcia_popular = Flag(c, QStringLiteral("par_print_vinculado_fcia_popular"));
        r.par_imprimir_ctrl_ecf = Flag(c, QStringLiteral("par_imprimir_ctrl_ecf"));
        r.par_imprimir_programa_fciapopular = Flag(c, QStringLiteral("par_imprimir_programa_fciapopular"));
        r.par_use_descto_vda_fciapopular =
            Has_DesctoVdaFciaPopular() ? Flag(c, QStringLiteral("par_use_descto_vda_fciapopular")) : false;
        r.par_lancar_titulo_vidalink = Flag(c, QStringLiteral("par_lancar_titulo_vidalink"));
        r.par_msg_produto = Flag(c, QStringLiteral("par_msg_produto"));
        r.par_imprime_cest_ncm = Flag(c, QStringLiteral("par_imprime_cest_ncm"));
        r.par_showconsulta_rapida_produto = hasShowConsultaRapidaProduto_
                                                ? Flag(c, QStringLiteral("par_showconsulta_rapida_produto"))
                                                : false;
        r.par_arred_venda = Flag(c, QStringLiteral("par_arred_venda"));
        r.par_arredondar_somente_centavos = Flag(c, QStringLiteral("par_arredondar_somente_centavos"));
        r.par_senha_est_neg = Flag(c, QStringLiteral("par_senha_est_neg"));
        r.par_deposito = Flag(c, QStringLiteral("par_deposito"));
        r.par_receb_outras_fg = Flag(c, QStringLiteral("par_receb_outras_fg"));
        r.par_simular_vdaonline = Flag(c, QStringLiteral("par_simular_vdaonline"));
        r.par_permitir_tef_somente_controle_recebimento =
            Flag(c, QStringLiteral("par_permitir_tef_somente_controle_recebimento"));
        r.par_chorao_recebimento = Flag(c, QStringLiteral("par_chorao_recebimento"));
        r.par_pedir_senha_venda = Flag(c, QStringLiteral("par_pedir_senha_venda"));
        r.par_multiplo_vendedor_venda = Flag(c, QStringLiteral("par_multiplo_vendedor_venda"));
        r.par_receb_2vias = Flag(c, QStringLiteral("par_receb_2vias"));
        r.par_transf_automatica = Flag(c, QStringLiteral("par_transf_automatica"));
        r.par_reserva_demanda_filial_deposito =
            hasReservaDemandaFilialDeposito_ ? Flag(c, QStringLiteral("par_reserva_demanda_filial_deposito"))
                                             : false;
        r.par_utilizar_precompra = Flag(c, QStringLiteral("par_utilizar_precompra"));
        r.par_utilizar_prerequisicao = Flag(c, QStringLiteral("par_utilizar_prerequisicao"));
        r.par_lancar_cpa_logada = Flag(c, QStringLiteral("par_lancar_cpa_logada"));
        r.par_controlar_alcada_cpa = Flag(c, QStringLiteral("par_controlar_alcada_cpa"));
        r.par_lancar_lote_cpr = Flag(c, QStringLiteral("par_lancar_lote_cpr"));
        r.par_lancar_cpa_req = Flag(c, QStringLiteral("par_lancar_cpa_req"));
        r.par_produto_promocao_cpr = Flag(c, QStringLiteral("par_produto_promocao_cpr"));
        r.par_trans_pcusto = InteiroPadrao(c, QStringLiteral("par_trans_pcusto"), 0);
        r.par_filial_te = InteiroVazio(c, QStringLiteral("par_filial_te"));
        r.par_produto_te = Texto(c, QStringLiteral("par_produto_te"));
        r.par_posicao_cbluz = Texto(c, QStringLiteral("par_posicao_cbluz"));
        r.par_posicao_cbagua = Texto(c, QStringLiteral("par_posicao_cbagua"));
        r.par_posicao_cbfone = Texto(c, QStringLiteral("par_posicao_cbfone"));
        r.par_servidor_web_seq = Texto(c, QStringLiteral("par_servidor_web_seq"));
        r.par_conferir_itens_prevda = Inteiro(c, QStringLiteral("par_conferir_itens_prevda"));
        r.par_lancar_comissao_tp = Flag(c, QStringLiteral("par_lancar_comissao_tp"));
        r.par_controle_caixa_te = Flag(c, QStringLiteral("par_controle_caixa_te"));
        r.par_deduzir_estoque_pre = Flag(c, QStringLiteral("par_deduzir_estoque_pre"));
        r.par_conferir_gnre = Flag(c, QStringLiteral("par_conferir_gnre"));
        r.par_exigir_conf_prod_transf = Flag(c, QStringLiteral("par_exigir_conf_prod_transf"));
        r.par_tele_2vias = Flag(c, QStringLiteral("par_tele_2vias"));
        r.par_ind_atraso_max_cobr = Inteiro(c, QStringLiteral("par_ind_atraso_max_cobr"));
        r.par_red_aliq07 = MoedaVazio(c, QStringLiteral("par_red_aliq07"));
        r.par_red_aliq12 = MoedaVazio(c, QStringLiteral("par_red_aliq12"));
        r.par_red_aliq17 = MoedaVazio(c, QStringLiteral("par_red_aliq17"));
        r.par_red_aliq18 = MoedaVazio(c, QStringLiteral("par_red_aliq18"));
        r.par_red_aliq19 = MoedaVazio(c, QStringLiteral("par_red_aliq19"));
        r.par_red_aliq25 = MoedaVazio(c, QStringLiteral("par_red_aliq25"));
        r.par_red_aliq27 = MoedaVazio(c, QStringLiteral("par_red_aliq27"));
        r.par_verif_limite_car = Flag(c, QStringLiteral("par_verif_limite_car"));
        r.par_verif_limite_che = Flag(c, QStringLiteral("par_verif_limite_che"));
        r.par_clientes_pbm = Texto(c, QStringLiteral("par_clientes_pbm"));
        if (r.par_clientes_pbm.isEmpty() && !r.par_cliente_fcia_popular.isEmpty())
            Add_ItemLista(13, r.par_cliente_fcia_popular, true, 255, r.par_clientes_pbm);
        r.par_cpr_vendas_avista = Flag(c, QStringLiteral("par_cpr_vendas_avista"));
        r.par_zerar_promocao = Byte(c, QStringLiteral("par_zerar_promocao"));
        r.par_print_vinculado_venda_te =
            Ret_Parametro(c, QStringLiteral("par_print_vinculado_venda_te")) >= QLatin1String("1");
        r.par_print_vinculado_venda_te_num = Inteiro(c, QStringLiteral("par_print_vinculado_venda_te"));
        r.par_bloquear_vlr_taxa_entrega = Flag(c, QStringLiteral("par_bloquear_vlr_taxa_entrega"));
        r.par_imprimir_comprovante_baixa_entrega_ecf =
            Flag(c, QStringLiteral("par_imprimir_comprovante_baixa_entrega_ecf"));
        r.par_tele_cartao_gprs = InteiroPadrao(c, QStringLiteral("par_tele_cartao_gprs"), 0);
        r.par_totalizar_nf_por_formulario = Flag(c, QStringLiteral("par_totalizar_nf_por_formulario"));
        r.par_permitir_reduzir_descto_promtabl =
            r.par_descto_item && Flag(c, QStringLiteral("par_permitir_reduzir_descto_promtabl"));
        r.par_iniciar_descto_minimo_promtabl =
            r.par_descto_item && Flag(c, QStringLiteral("par_iniciar_descto_minimo_promtabl"));
        r.par_solicitar_senha_reabertura = Flag(c, QStringLiteral("par_solicitar_senha_reabertura"));
        r.par_dispensar_lotes_antigos = Flag(c, QStringLiteral("par_dispensar_lotes_antigos"));
        r.Reservado_Texto14.clear();
        r.par_contabil_system = hasContabilSystem_ ? Flag(c, QStringLiteral("par_contabil_system")) : false;
        r.par_fg_contabil = hasFgContabil_ ? Texto(c, QStringLiteral("par_fg_contabil")) : QString();
        r.par_limite_mes_cobert_ofertas = MoedaVazio(c, QStringLiteral("par_limite_mes_cobert_ofertas"));
        r.par_vlr_padrao_aberta_caixa = MoedaVazio(c, QStringLiteral("par_vlr_padrao_aberta_caixa"));
        r.par_valor_msg_caixa = MoedaVazio(c, QStringLiteral("par_valor_msg_caixa"));
        r.par_valor_bloqueio_caixa = MoedaVazio(c, QStringLiteral("par_valor_bloqueio_caixa"));
        r.par_vias_adicionais = InteiroPadrao(c, QStringLiteral("par_vias_adicionais"), -1);
        r.par_exigir_confirmacao_posse = Byte(c, QStringLiteral("par_exigir_confirmacao_posse"));
        r.par_valor_max_diferenca_caixa = MoedaVazio(c, QStringLiteral("par_valor_max_diferenca_caixa"));
        r.par_produto_nota_convenio_semprodutos =
            Texto(c, QStringLiteral("par_produto_nota_convenio_semprodutos"));
        r.par_considerar_todas_vendas = Flag(c, QStringLiteral("par_considerar_todas_vendas"));
        r.par_exigir_conferencia_lcto = Flag(c, QStringLiteral("par_exigir_conferencia_lcto"));
        r.par_permitir_retorno_cliente = Flag(c, QStringLiteral("par_permitir_retorno_cliente"));
        r.par_imprimir_adendo_balanco = Flag(c, QStringLiteral("par_imprimir_adendo_balanco"));
        r.par_imprimir_adendo_venda = Flag(c, QStringLiteral("par_imprimir_adendo_venda"));
        r.par_licenca_sanitaria = Texto(c, QStringLiteral("par_licenca_sanitaria"));
        r.par_data_ultimo_envio_sngpc = Texto(c, QStringLiteral("par_data_ultimo_envio_sngpc"));
        {
            const std::int32_t n = Inteiro(c, QStringLiteral("par_cobranca_taxa_te"));
            r.par_cobranca_taxa_te =
                n >= 0 ? Get_Tipo_Cobranca_Taxa_TEbyNum(n) : Get_CobrancaTaxaTE_byConfiguracao(r.par_fg);
        }
        r.par_usar_comissao_promtabl = Flag(c, QStringLiteral("par_usar_comissao_promtabl"));
        r.par_controle_liberacao = Inteiro(c, QStringLiteral("par_controle_liberacao"));
        r.par_solicitar_senha_ret_cli = Flag(c, QStringLiteral("par_solicitar_senha_ret_cli"));
        r.par_solicitar_senha_transf = Flag(c, QStringLiteral("par_solicitar_senha_transf"));
        r.par_solicitar_senha_bio_cliente =
            Decode_SenhaBioCliente(Ret_Parametro(c, QStringLiteral("par_solicitar_senha_bio_cliente")));
        r.par_exigir_cod_barras_valido = Flag(c, QStringLiteral("par_exigir_cod_barras_valido"));
        r.par_gerenciar_balanco_sngpc = Inteiro(c, QStringLiteral("par_gerenciar_balanco_sngpc"));
        r.par_perc_variacao_meta_fat_bruto = Moeda(c, QStringLiteral("par_perc_variacao_meta_fat_bruto"));
        r.par_perc_variacao_meta_perc_descto = Moeda(c, QStringLiteral("par_perc_variacao_meta_perc_descto"));
        r.par_perc_variacao_meta_fat_liquido = Moeda(c, QStringLiteral("par_perc_variacao_meta_fat_liquido"));
        r.par_perc_variacao_meta_perc_cmv = Moeda(c, QStringLiteral("par_perc_variacao_meta_perc_cmv"));
        r.par_perc_variacao_meta_unidades = Moeda(c, QStringLiteral("par_perc_variacao_meta_unidades"));
        r.par_perc_variacao_meta_ticket_medio =
            Moeda(c, QStringLiteral("par_perc_variacao_meta_ticket_medio"));
        r.par_perc_variacao_meta_clientes_atendidos =
            Moeda(c, QStringLiteral("par_perc_variacao_meta_clientes_atendidos"));
        r.par_exigir_farmaceutico_venda_controlada =
            Texto(c, QStringLiteral("par_exigir_farmaceutico_venda_controlada"));
        r.par_exigir_gerente_liberar_ecf =
            hasExigirGerenteLiberarEcf_ ? Flag(c, QStringLiteral("par_exigir_gerente_liberar_ecf")) : false;
        r.par_bloquear_venda_lote_vencido =
            hasBloquearVendaLoteVencido_ ? Flag(c, QStringLiteral("par_bloquear_venda_lote_vencido")) : false;
        r.par_realizar_recarga_celular_caixa = Flag(c, QStringLiteral("par_realizar_recarga_celular_caixa"));
        r.par_cpfcnpj_cons_venda = Flag(c, QStringLiteral("par_cpfcnpj_cons_venda"));
        r.par_endereco_cons_venda = Flag(c, QStringLiteral("par_endereco_cons_venda"));
        r.par_identificacao_cons_prevenda_orc =
            Flag(c, QStringLiteral("par_identificacao_cons_prevenda_orc"));
        r.par_bloquear_tele_entrega_balcao = Flag(c, QStringLiteral("par_bloquear_tele_entrega_balcao"));
        r.par_imprimir_automatico_finalizar_prevenda =
            Flag(c, QStringLiteral("par_imprimir_automatico_finalizar_prevenda"));
        r.par_imprimir_info_tele_entrega = Flag(c, QStringLiteral("par_imprimir_info_tele_entrega"));
        r.par_exigir_senha_gerente_pagamento = Flag(c, QStringLiteral("par_exigir_senha_gerente_pagamento"));
        r.par_nao_pedir_lotevcto_prevenda_tele_entrega =
            Inteiro(c, QStringLiteral("par_nao_pedir_lotevcto_prevenda_tele_entrega"));
        r.par_layout_imp_ctrl_tele_entrega = Inteiro(c, QStringLiteral("par_layout_imp_ctrl_tele_entrega"));
        r.par_layout_imp_ctrl_expedicao = Inteiro(c, QStringLiteral("par_layout_imp_ctrl_expedicao"));
        r.par_ordenacao = Inteiro(c, QStringLiteral("par_ordenacao"));
        r.par_obrigar_centro_resultados = Flag(c, QStringLiteral("par_obrigar_centro_resultados"));
        r.par_coletar_receitas_quando = Byte(c, QStringLiteral("par_coletar_receitas_quando"));
        r.par_coletar_receitas_em = Texto(c, QStringLiteral("par_coletar_receitas_em"));
        r.par_solicitar_confirmacao_receita_farmaceutico =
            Flag(c, QStringLiteral("par_solicitar_confirmacao_receita_farmaceutico"));
        r.par_bloq_pbm_entrada_aprazo = Inteiro(c, QStringLiteral("par_bloq_pbm_entrada_aprazo"));
        r.par_exigir_codbarraagualuz_valido = Flag(c, QStringLiteral("par_exigir_codbarraagualuz_valido"));
        r.par_exigirautoriz_retcaixadiario = Flag(c, QStringLiteral("par_exigirautoriz_retcaixadiario"));
        r.par_utilizarauditoria_caixarede = Flag(c, QStringLiteral("par_utilizarauditoria_caixarede"));
        r.par_filial_exec_curva_abc = Inteiro(c, QStringLiteral("par_filial_exec_curva_abc"));
        r.par_scan_visualiza = Inteiro(c, QStringLiteral("par_scan_visualiza"));
        r.par_scan_colorida = Inteiro(c, QStringLiteral("par_scan_colorida"));
        r.par_scan_dpi = Moeda(c, QStringLiteral("par_scan_dpi"));
        r.par_scan_padrao = Texto(c, QStringLiteral("par_scan_padrao"));
        r.par_utilizar_scan_receita = Flag(c, QStringLiteral("par_utilizar_scan_receita"));
        r.par_filial_somente_consulta = Flag(c, QStringLiteral("par_filial_somente_consulta"));
        r.par_gerar_demanda_vda = Flag(c, QStringLiteral("par_gerar_demanda_vda"));
        r.par_cnpjmatriz = Texto(c, QStringLiteral("par_cnpjmatriz"));
        r.par_aplicar_menor_preco = Flag(c, QStringLiteral("par_aplicar_menor_preco"));
        r.par_controle_restricao_abertfech_cx =
            Texto(c, QStringLiteral("par_controle_restricao_abertfech_cx"));
        r.par_titulosconvenio_baixacxfin = Inteiro(c, QStringLiteral("par_titulosconvenio_baixacxfin"));
        r.par_filial_administrativo = Flag(c, QStringLiteral("par_filial_administrativo"));
        r.par_exigir_gerente_troca = Flag(c, QStringLiteral("par_exigir_gerente_troca"));
        r.par_caixa_exigir_devolucao_abertura =
            Flag(c, QStringLiteral("par_caixa_exigir_devolucao_abertura"));
        r.par_caixa_exigir_retirada_cheque = Flag(c, QStringLiteral("par_caixa_exigir_retirada_cheque"));
        r.par_caixa_posse_cartao_controle = Flag(c, QStringLiteral("par_caixa_posse_cartao_controle"));
        r.par_caixa_posse_convenio = Flag(c, QStringLiteral("par_caixa_posse_convenio"));
        r.par_limite_venda_nfe = Moeda(c, QStringLiteral("par_limite_venda_nfe"));
        r.par_limite_venda_nfce_sem_cpf = Moeda(c, QStringLiteral("par_limite_venda_nfce_sem_cpf"));
        r.par_limite_venda_nfce_com_cpf = Moeda(c, QStringLiteral("par_limite_venda_nfce_com_cpf"));
        r.par_limite_venda_sat = Moeda(c, QStringLiteral("par_limite_venda_sat"));
        r.par_limite_venda_nfse = Moeda(c, QStringLiteral("par_limite_venda_nfse"));
        r.par_limite_venda_ecf = Moeda(c, QStringLiteral("par_limite_venda_ecf"));
        r.par_limite_venda_d1 = Moeda(c, QStringLiteral("par_limite_venda_d1"));
        r.par_definir_filial_na_venda_tele_entrega =
            Flag(c, QStringLiteral("par_definir_filial_na_venda_tele_entrega"));
        r.par_utilizar_config_fg_destino_tele_entrega =
            Flag(c, QStringLiteral("par_utilizar_config_fg_destino_tele_entrega"));
        r.par_tipo_frete_nfce = InteiroPadrao(c, QStringLiteral("par_tipo_frete_nfce"), 0);
        r.par_imprimir_medicamento_controlado =
            InteiroPadrao(c, QStringLiteral("par_imprimir_medicamento_controlado"), 1);
        r.par_imprimir_medicamento = InteiroPadrao(c, QStringLiteral("par_imprimir_medicamento"), 1);
        r.par_impressora_posologia = Texto(c, QStringLiteral("par_impressora_posologia"));
        r.par_nfperda_pcusto = InteiroPadrao(c, QStringLiteral("par_nfperda_pcusto"), 0);
        registro_ = r;
    });
}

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

std::uint8_t TClass_Parametros::Get_CobrancaTaxaTE_byConfiguracao(std::int32_t filial) {
    return Protege(QStringLiteral("Get_CobrancaTaxaTE_byConfiguracao"), [&]() -> std::uint8_t {
        // On the auxiliary channel: the object's own channel may be reading the parameter row.
        const int c = Get_TabelaAux();
        Envia_SQL(
            QStringLiteral("select par_cobranca_taxa_te,par_produto_te from scfpar where par_fg=:filial"));
        Instr_SQL(c, 1, SQL_INTEIRO, QString::number(filial));
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF))
            throw Exception(QStringLiteral("Erro em \"Get_CobrancaTaxaTE_byConfiguracao\": não encontrada "
                                           "parametrização para a filial \"%1\"")
                                .arg(filial));
        const std::int32_t n = LeituraCampos::Inteiro(c, QStringLiteral("par_cobranca_taxa_te"));
        if (n >= 0) return Get_Tipo_Cobranca_Taxa_TEbyNum(n);
        const Currency produto = Currency::fromDbText(Ret_Parametro(c, QStringLiteral("par_produto_te")));
        if (produto <= Currency()) return COBRANCA_TAXA_TE_1;
        Envia_SQL(
            QStringLiteral("select * from faitel where fai_fg=:Filial and fai_codigo=-1 and fai_cidade=-1"));
        Instr_SQL(c, 1, SQL_INTEIRO, QString::number(filial));
        Exec_SQL(c, EXEC_ABRIR);
        return Exec_SQL(c, EXEC_EOF) ? COBRANCA_TAXA_TE_2 : COBRANCA_TAXA_TE_3;
    });
}

bool TClass_Parametros::Existe_Parametro_GrupoPrincipal(std::int32_t filial, std::int32_t grupoPrincipal) {
    Envia_SQL(
        QStringLiteral("select * from scfpar2  where par_fg = :fg and par_grupo_principal = :GrupoPrinc"));
    Instr_SQL(Canal(), 1, SQL_INTEIRO, QString::number(filial));
    Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(grupoPrincipal));
    Exec_SQL(Canal(), EXEC_ABRIR);
    return !Exec_SQL(Canal(), EXEC_EOF);
}

std::int32_t TClass_Parametros::Ret_Inteiro(const QString& texto) {
    return texto.isEmpty() ? 0 : LeituraCampos::InteiroEstrito(texto);
}

Currency TClass_Parametros::Ret_Valor(const QString& texto) {
    return texto.isEmpty() ? Currency() : LeituraCampos::MoedaEstrita(texto);
}

std::uint8_t TClass_Parametros::Decode_SenhaBioCliente(const QString& texto) {
    return texto == QLatin1String("0") ? 1 : 2;
}

void TClass_Parametros::Add_ItemLista(int numero, const QString& valor, bool novaLista, int tamanhoMaximo,
                                      QString& lista) {
    if (novaLista) lista.clear();
    if (!lista.isEmpty()) lista += QLatin1Char(';');
    lista = (lista + QString::number(numero) + QLatin1Char('=') + valor).left(tamanhoMaximo);
}

bool TClass_Parametros::Has_DesctoVdaFciaPopular() {
    if (hasDesctoVdaFciaPopular_ == 2)
        hasDesctoVdaFciaPopular_ =
            isFieldExists(QStringLiteral("scfpar"), QStringLiteral("par_use_descto_vda_fciapopular"), 0) ? 1
                                                                                                         : 0;
    return hasDesctoVdaFciaPopular_ == 1;
}

void TClass_Parametros::FreeCreate_Ptr(std::unique_ptr<QStringList>& lista, bool manterLiberada) {
    Protege(QStringLiteral("FreeCreate_Ptr"), [&] {
        lista.reset();
        if (!manterLiberada) lista = std::make_unique<QStringList>();
    });
}
