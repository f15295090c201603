// Branch parameters: every column of scfpar against its conversion rule (empty, not a number, a
// valid value), a failed load that leaves the previous record intact, and the rules of their own
// (printer fallback, PBM customers, delivery-fee mode, optional columns).

#include <gtest/gtest.h>

#include <QSet>
#include <variant>

#include "masterdata/uClass_Parametros.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// Each rule says how a stored text of a column is expected to reach its record field. esperado
// turns the rule into the expected value, or into nothing when the load must throw. Especial marks
// columns that the generic loop skips and that ColumnsWithRulesOfTheirOwn and DeliveryFeeMode
// check instead.
enum class Regra {
    // The stored text is copied unchanged, the empty text included.
    Texto,
    // Only the exact text "1" reads true; "0", "", "x" and "2" all read false, and no text makes
    // the load fail.
    Flag,
    // The text must be an integer; both "" and "x" make the load throw.
    Inteiro,
    // An empty text reads 0, a number reads as itself, and any other text makes the load throw.
    InteiroVazio0,
    // Same as InteiroVazio0, except that the empty text reads 1.
    InteiroVazio1,
    // Never makes the load fail: any text that is not an integer, "" included, reads 0.
    Padrao0,
    // Never makes the load fail: any text that is not an integer reads 1.
    Padrao1,
    // Never makes the load fail: any text that is not an integer reads -1.
    PadraoM1,
    // Checked like Inteiro, but the field is a std::uint8_t; lido widens it to std::int32_t so
    // that it can be compared with esperado's value.
    Byte,
    // The text must parse as Currency and must not be empty; otherwise the load throws.
    Moeda,
    // An empty text reads a default-built Currency; any other text must parse, or the load throws.
    MoedaVazio,
    // esperado has no value for this rule, so each column using it must be skipped before
    // *esperado is dereferenced.
    Especial
};

using Campo = std::variant<QString TReg_SCFPAR::*, bool TReg_SCFPAR::*, std::int32_t TReg_SCFPAR::*,
                           std::uint8_t TReg_SCFPAR::*, Currency TReg_SCFPAR::*>;

// One scfpar column: its exact column name, the rule it is read by, and the member of TReg_SCFPAR
// that receives it. Campo can hold any of the five member-pointer types the record uses.
struct Coluna {
    // Must equal the information_schema name, since TheTableCoversEveryColumn and insereLinha use
    // it as a column name. par_print_vinculado_venda_te appears twice because it fills two fields.
    const char* nome;
    Regra regra;
    Campo campo;
};

// The columns in record order with the rule each is read by.
const Coluna kColunas[] = {
    {"par_cliente_balcao", Regra::Texto, &TReg_SCFPAR::par_cliente_balcao},                             // 2
    {"par_cliente_fcia_popular", Regra::Texto, &TReg_SCFPAR::par_cliente_fcia_popular},                 // 3
    {"par_pedir_qtde", Regra::Flag, &TReg_SCFPAR::par_pedir_qtde},                                      // 4
    {"par_impressora_40col", Regra::InteiroVazio0, &TReg_SCFPAR::par_impressora_40col},                 // 5
    {"par_index_lpt_ped", Regra::InteiroVazio0, &TReg_SCFPAR::par_index_lpt_ped},                       // 6
    {"par_porta_imp_40col", Regra::Texto, &TReg_SCFPAR::par_porta_imp_40col},                           // 7
    {"par_vias_impressao", Regra::InteiroVazio1, &TReg_SCFPAR::par_vias_impressao},                     // 8
    {"par_impressora_rec", Regra::InteiroVazio0, &TReg_SCFPAR::par_impressora_rec},                     // 9
    {"par_index_lpt_rec", Regra::InteiroVazio0, &TReg_SCFPAR::par_index_lpt_rec},                       // 10
    {"par_porta_imp_rec", Regra::Texto, &TReg_SCFPAR::par_porta_imp_rec},                               // 11
    {"par_impressora_orc", Regra::Inteiro, &TReg_SCFPAR::par_impressora_orc},                           // 12
    {"par_index_lpt_orc", Regra::Inteiro, &TReg_SCFPAR::par_index_lpt_orc},                             // 13
    {"par_porta_imp_orc", Regra::Texto, &TReg_SCFPAR::par_porta_imp_orc},                               // 14
    {"par_impressora_tel", Regra::Inteiro, &TReg_SCFPAR::par_impressora_tel},                           // 15
    {"par_index_lpt_tel", Regra::Inteiro, &TReg_SCFPAR::par_index_lpt_tel},                             // 16
    {"par_porta_imp_tel", Regra::Texto, &TReg_SCFPAR::par_porta_imp_tel},                               // 17
    {"par_impressora_modo_uso", Regra::InteiroVazio0, &TReg_SCFPAR::par_impressora_modo_uso},           // 18
    {"par_index_lpt_modo_uso", Regra::InteiroVazio0, &TReg_SCFPAR::par_index_lpt_modo_uso},             // 19
    {"par_porta_imp_modo_uso", Regra::Texto, &TReg_SCFPAR::par_porta_imp_modo_uso},                     // 20
    {"par_impressora_aut_caixa", Regra::InteiroVazio0, &TReg_SCFPAR::par_impressora_aut_caixa},         // 21
    {"par_index_lpt_aut_caixa", Regra::InteiroVazio0, &TReg_SCFPAR::par_index_lpt_aut_caixa},           // 22
    {"par_porta_imp_aut_caixa", Regra::Texto, &TReg_SCFPAR::par_porta_imp_aut_caixa},                   // 23
    {"par_impressora_transf", Regra::InteiroVazio0, &TReg_SCFPAR::par_impressora_transf},               // 24
    {"par_index_lpt_transf", Regra::InteiroVazio0, &TReg_SCFPAR::par_index_lpt_transf},                 // 25
    {"par_porta_imp_transf", Regra::Texto, &TReg_SCFPAR::par_porta_imp_transf},                         // 26
    {"par_vias_impressao_transf", Regra::PadraoM1, &TReg_SCFPAR::par_vias_impressao_transf},            // 27
    {"par_vias_impressao_ctarec", Regra::Padrao1, &TReg_SCFPAR::par_vias_impressao_ctarec},             // 28
    {"par_porta_imp_nf", Regra::Texto, &TReg_SCFPAR::par_porta_imp_nf},                                 // 29
    {"par_impressora_nf", Regra::InteiroVazio0, &TReg_SCFPAR::par_impressora_nf},                       // 30
    {"par_sair_descr_pedido", Regra::Flag, &TReg_SCFPAR::par_sair_descr_pedido},                        // 31
    {"par_repetir_itens_pedido", Regra::Flag, &TReg_SCFPAR::par_repetir_itens_pedido},                  // 32
    {"par_controlar_filial", Regra::Flag, &TReg_SCFPAR::par_controlar_filial},                          // 33
    {"par_pedir_conf_impressao", Regra::Flag, &TReg_SCFPAR::par_pedir_conf_impressao},                  // 34
    {"par_salto_final_pedido", Regra::InteiroVazio0, &TReg_SCFPAR::par_salto_final_pedido},             // 35
    {"par_autenticar_fiscal", Regra::InteiroVazio0, &TReg_SCFPAR::par_autenticar_fiscal},               // 36
    {"par_autenticar_titulos", Regra::InteiroVazio0, &TReg_SCFPAR::par_autenticar_titulos},             // 37
    {"par_atualiza_preco_nfcpr", Regra::Flag, &TReg_SCFPAR::par_atualiza_preco_nfcpr},                  // 38
    {"par_atualiza_abaixo", Regra::Flag, &TReg_SCFPAR::par_atualiza_abaixo},                            // 39
    {"par_atualiza_preco_filial", Regra::Byte, &TReg_SCFPAR::par_atualiza_preco_filial},                // 40
    {"par_abrir_gaveta_dinh", Regra::Flag, &TReg_SCFPAR::par_abrir_gaveta_dinh},                        // 41
    {"par_curva_a", Regra::Texto, &TReg_SCFPAR::par_curva_a},                                           // 42
    {"par_curva_b", Regra::Texto, &TReg_SCFPAR::par_curva_b},                                           // 43
    {"par_curva_c", Regra::Texto, &TReg_SCFPAR::par_curva_c},                                           // 44
    {"par_aceita_estoque_neg", Regra::InteiroVazio0, &TReg_SCFPAR::par_aceita_estoque_neg},             // 45
    {"par_cotacao_dolar", Regra::MoedaVazio, &TReg_SCFPAR::par_cotacao_dolar},                          // 46
    {"par_cotacao_peso", Regra::MoedaVazio, &TReg_SCFPAR::par_cotacao_peso},                            // 47
    {"par_cotacao_guarani", Regra::InteiroVazio0, &TReg_SCFPAR::par_cotacao_guarani},                   // 48
    {"par_cotacao_euro_new", Regra::MoedaVazio, &TReg_SCFPAR::par_cotacao_euro_new},                    // 49
    {"par_pre_venda", Regra::Byte, &TReg_SCFPAR::par_pre_venda},                                        // 50
    {"par_mover_resultado_auditoria", Regra::Flag, &TReg_SCFPAR::par_mover_resultado_auditoria},        // 51
    {"par_trans_2vias", Regra::Flag, &TReg_SCFPAR::par_trans_2vias},                                    // 52
    {"par_controle_tele", Regra::Flag, &TReg_SCFPAR::par_controle_tele},                                // 53
    {"par_cartao_tele", Regra::Flag, &TReg_SCFPAR::par_cartao_tele},                                    // 54
    {"par_fide_valor", Regra::MoedaVazio, &TReg_SCFPAR::par_fide_valor},                                // 55
    {"par_fide_ponto", Regra::InteiroVazio0, &TReg_SCFPAR::par_fide_ponto},                             // 56
    {"par_descto_item", Regra::Flag, &TReg_SCFPAR::par_descto_item},                                    // 57
    {"par_verifica_tit_venda", Regra::Flag, &TReg_SCFPAR::par_verifica_tit_venda},                      // 58
    {"par_nova_vda_verifica", Regra::Flag, &TReg_SCFPAR::par_nova_vda_verifica},                        // 59
    {"par_comitante", Regra::Flag, &TReg_SCFPAR::par_comitante},                                        // 60
    {"par_print_descto_fimecf", Regra::Flag, &TReg_SCFPAR::par_print_descto_fimecf},                    // 61
    {"par_print_vinculado_fcia_popular", Regra::Flag, &TReg_SCFPAR::par_print_vinculado_fcia_popular},  // 62
    {"par_imprimir_ctrl_ecf", Regra::Flag, &TReg_SCFPAR::par_imprimir_ctrl_ecf},                        // 63
    {"par_imprimir_programa_fciapopular", Regra::Flag,
     &TReg_SCFPAR::par_imprimir_programa_fciapopular},                                                // 64
    {"par_use_descto_vda_fciapopular", Regra::Flag, &TReg_SCFPAR::par_use_descto_vda_fciapopular},    // 65
    {"par_lancar_titulo_vidalink", Regra::Flag, &TReg_SCFPAR::par_lancar_titulo_vidalink},            // 66
    {"par_msg_produto", Regra::Flag, &TReg_SCFPAR::par_msg_produto},                                  // 67
    {"par_imprime_cest_ncm", Regra::Flag, &TReg_SCFPAR::par_imprime_cest_ncm},                        // 68
    {"par_showconsulta_rapida_produto", Regra::Flag, &TReg_SCFPAR::par_showconsulta_rapida_produto},  // 69
    {"par_arred_venda", Regra::Flag, &TReg_SCFPAR::par_arred_venda},                                  // 70
    {"par_arredondar_somente_centavos", Regra::Flag, &TReg_SCFPAR::par_arredondar_somente_centavos},  // 71
    {"par_senha_est_neg", Regra::Flag, &TReg_SCFPAR::par_senha_est_neg},                              // 72
    {"par_deposito", Regra::Flag, &TReg_SCFPAR::par_deposito},                                        // 73
    {"par_receb_outras_fg", Regra::Flag, &TReg_SCFPAR::par_receb_outras_fg},                          // 74
    {"par_simular_vdaonline", Regra::Flag, &TReg_SCFPAR::par_simular_vdaonline},                      // 75
    {"par_permitir_tef_somente_controle_recebimento", Regra::Flag,
     &TReg_SCFPAR::par_permitir_tef_somente_controle_recebimento},                            // 76
    {"par_chorao_recebimento", Regra::Flag, &TReg_SCFPAR::par_chorao_recebimento},            // 77
    {"par_pedir_senha_venda", Regra::Flag, &TReg_SCFPAR::par_pedir_senha_venda},              // 78
    {"par_multiplo_vendedor_venda", Regra::Flag, &TReg_SCFPAR::par_multiplo_vendedor_venda},  // 79
    {"par_receb_2vias", Regra::Flag, &TReg_SCFPAR::par_receb_2vias},                          // 80
    {"par_transf_automatica", Regra::Flag, &TReg_SCFPAR::par_transf_automatica},              // 81
    {"par_reserva_demanda_filial_deposito", Regra::Flag,
     &TReg_SCFPAR::par_reserva_demanda_filial_deposito},                                                // 82
    {"par_utilizar_precompra", Regra::Flag, &TReg_SCFPAR::par_utilizar_precompra},                      // 83
    {"par_utilizar_prerequisicao", Regra::Flag, &TReg_SCFPAR::par_utilizar_prerequisicao},              // 84
    {"par_lancar_cpa_logada", Regra::Flag, &TReg_SCFPAR::par_lancar_cpa_logada},                        // 85
    {"par_controlar_alcada_cpa", Regra::Flag, &TReg_SCFPAR::par_controlar_alcada_cpa},                  // 86
    {"par_lancar_lote_cpr", Regra::Flag, &TReg_SCFPAR::par_lancar_lote_cpr},                            // 87
    {"par_lancar_cpa_req", Regra::Flag, &TReg_SCFPAR::par_lancar_cpa_req},                              // 88
    {"par_produto_promocao_cpr", Regra::Flag, &TReg_SCFPAR::par_produto_promocao_cpr},                  // 89
    {"par_trans_pcusto", Regra::Padrao0, &TReg_SCFPAR::par_trans_pcusto},                               // 90
    {"par_filial_te", Regra::InteiroVazio0, &TReg_SCFPAR::par_filial_te},                               // 91
    {"par_produto_te", Regra::Texto, &TReg_SCFPAR::par_produto_te},                                     // 92
    {"par_posicao_cbluz", Regra::Texto, &TReg_SCFPAR::par_posicao_cbluz},                               // 93
    {"par_posicao_cbagua", Regra::Texto, &TReg_SCFPAR::par_posicao_cbagua},                             // 94
    {"par_posicao_cbfone", Regra::Texto, &TReg_SCFPAR::par_posicao_cbfone},                             // 95
    {"par_servidor_web_seq", Regra::Texto, &TReg_SCFPAR::par_servidor_web_seq},                         // 96
    {"par_conferir_itens_prevda", Regra::Inteiro, &TReg_SCFPAR::par_conferir_itens_prevda},             // 97
    {"par_lancar_comissao_tp", Regra::Flag, &TReg_SCFPAR::par_lancar_comissao_tp},                      // 98
    {"par_controle_caixa_te", Regra::Flag, &TReg_SCFPAR::par_controle_caixa_te},                        // 99
    {"par_deduzir_estoque_pre", Regra::Flag, &TReg_SCFPAR::par_deduzir_estoque_pre},                    // 100
    {"par_conferir_gnre", Regra::Flag, &TReg_SCFPAR::par_conferir_gnre},                                // 101
    {"par_exigir_conf_prod_transf", Regra::Flag, &TReg_SCFPAR::par_exigir_conf_prod_transf},            // 102
    {"par_tele_2vias", Regra::Flag, &TReg_SCFPAR::par_tele_2vias},                                      // 103
    {"par_ind_atraso_max_cobr", Regra::Inteiro, &TReg_SCFPAR::par_ind_atraso_max_cobr},                 // 104
    {"par_red_aliq07", Regra::MoedaVazio, &TReg_SCFPAR::par_red_aliq07},                                // 105
    {"par_red_aliq12", Regra::MoedaVazio, &TReg_SCFPAR::par_red_aliq12},                                // 106
    {"par_red_aliq17", Regra::MoedaVazio, &TReg_SCFPAR::par_red_aliq17},                                // 107
    {"par_red_aliq18", Regra::MoedaVazio, &TReg_SCFPAR::par_red_aliq18},                                // 108
    {"par_red_aliq19", Regra::MoedaVazio, &TReg_SCFPAR::par_red_aliq19},                                // 109
    {"par_red_aliq25", Regra::MoedaVazio, &TReg_SCFPAR::par_red_aliq25},                                // 110
    {"par_red_aliq27", Regra::MoedaVazio, &TReg_SCFPAR::par_red_aliq27},                                // 111
    {"par_verif_limite_car", Regra::Flag, &TReg_SCFPAR::par_verif_limite_car},                          // 112
    {"par_verif_limite_che", Regra::Flag, &TReg_SCFPAR::par_verif_limite_che},                          // 113
    {"par_clientes_pbm", Regra::Especial, &TReg_SCFPAR::par_clientes_pbm},                              // 114
    {"par_cpr_vendas_avista", Regra::Flag, &TReg_SCFPAR::par_cpr_vendas_avista},                        // 115
    {"par_zerar_promocao", Regra::Byte, &TReg_SCFPAR::par_zerar_promocao},                              // 116
    {"par_print_vinculado_venda_te", Regra::Especial, &TReg_SCFPAR::par_print_vinculado_venda_te},      // 117
    {"par_print_vinculado_venda_te", Regra::Especial, &TReg_SCFPAR::par_print_vinculado_venda_te_num},  // 118
    {"par_bloquear_vlr_taxa_entrega", Regra::Flag, &TReg_SCFPAR::par_bloquear_vlr_taxa_entrega},        // 119
    {"par_imprimir_comprovante_baixa_entrega_ecf", Regra::Flag,
     &TReg_SCFPAR::par_imprimir_comprovante_baixa_entrega_ecf},                                       // 120
    {"par_tele_cartao_gprs", Regra::Padrao0, &TReg_SCFPAR::par_tele_cartao_gprs},                     // 121
    {"par_totalizar_nf_por_formulario", Regra::Flag, &TReg_SCFPAR::par_totalizar_nf_por_formulario},  // 122
    {"par_permitir_reduzir_descto_promtabl", Regra::Flag,
     &TReg_SCFPAR::par_permitir_reduzir_descto_promtabl},  // 123
    {"par_iniciar_descto_minimo_promtabl", Regra::Flag,
     &TReg_SCFPAR::par_iniciar_descto_minimo_promtabl},                                                 // 124
    {"par_solicitar_senha_reabertura", Regra::Flag, &TReg_SCFPAR::par_solicitar_senha_reabertura},      // 125
    {"par_dispensar_lotes_antigos", Regra::Flag, &TReg_SCFPAR::par_dispensar_lotes_antigos},            // 126
    {"par_contabil_system", Regra::Flag, &TReg_SCFPAR::par_contabil_system},                            // 127
    {"par_fg_contabil", Regra::Texto, &TReg_SCFPAR::par_fg_contabil},                                   // 128
    {"par_limite_mes_cobert_ofertas", Regra::MoedaVazio, &TReg_SCFPAR::par_limite_mes_cobert_ofertas},  // 129
    {"par_vlr_padrao_aberta_caixa", Regra::MoedaVazio, &TReg_SCFPAR::par_vlr_padrao_aberta_caixa},      // 130
    {"par_valor_msg_caixa", Regra::MoedaVazio, &TReg_SCFPAR::par_valor_msg_caixa},                      // 131
    {"par_valor_bloqueio_caixa", Regra::MoedaVazio, &TReg_SCFPAR::par_valor_bloqueio_caixa},            // 132
    {"par_vias_adicionais", Regra::PadraoM1, &TReg_SCFPAR::par_vias_adicionais},                        // 133
    {"par_exigir_confirmacao_posse", Regra::Byte, &TReg_SCFPAR::par_exigir_confirmacao_posse},          // 134
    {"par_valor_max_diferenca_caixa", Regra::MoedaVazio, &TReg_SCFPAR::par_valor_max_diferenca_caixa},  // 135
    {"par_produto_nota_convenio_semprodutos", Regra::Texto,
     &TReg_SCFPAR::par_produto_nota_convenio_semprodutos},                                      // 136
    {"par_considerar_todas_vendas", Regra::Flag, &TReg_SCFPAR::par_considerar_todas_vendas},    // 137
    {"par_exigir_conferencia_lcto", Regra::Flag, &TReg_SCFPAR::par_exigir_conferencia_lcto},    // 138
    {"par_permitir_retorno_cliente", Regra::Flag, &TReg_SCFPAR::par_permitir_retorno_cliente},  // 139
    {"par_imprimir_adendo_balanco", Regra::Flag, &TReg_SCFPAR::par_imprimir_adendo_balanco},    // 140
    {"par_imprimir_adendo_venda", Regra::Flag, &TReg_SCFPAR::par_imprimir_adendo_venda},        // 141
    {"par_licenca_sanitaria", Regra::Texto, &TReg_SCFPAR::par_licenca_sanitaria},               // 142
    {"par_data_ultimo_envio_sngpc", Regra::Texto, &TReg_SCFPAR::par_data_ultimo_envio_sngpc},   // 143
    {"par_cobranca_taxa_te", Regra::Especial, &TReg_SCFPAR::par_cobranca_taxa_te},              // 144
    {"par_usar_comissao_promtabl", Regra::Flag, &TReg_SCFPAR::par_usar_comissao_promtabl},      // 145
    {"par_controle_liberacao", Regra::Inteiro, &TReg_SCFPAR::par_controle_liberacao},           // 146
    {"par_solicitar_senha_ret_cli", Regra::Flag, &TReg_SCFPAR::par_solicitar_senha_ret_cli},    // 147
    {"par_solicitar_senha_transf", Regra::Flag, &TReg_SCFPAR::par_solicitar_senha_transf},      // 148
    {"par_solicitar_senha_bio_cliente", Regra::Especial,
     &TReg_SCFPAR::par_solicitar_senha_bio_cliente},                                             // 149
    {"par_exigir_cod_barras_valido", Regra::Flag, &TReg_SCFPAR::par_exigir_cod_barras_valido},   // 150
    {"par_gerenciar_balanco_sngpc", Regra::Inteiro, &TReg_SCFPAR::par_gerenciar_balanco_sngpc},  // 151
    {"par_perc_variacao_meta_fat_bruto", Regra::Moeda,
     &TReg_SCFPAR::par_perc_variacao_meta_fat_bruto},  // 152
    {"par_perc_variacao_meta_perc_descto", Regra::Moeda,
     &TReg_SCFPAR::par_perc_variacao_meta_perc_descto},  // 153
    {"par_perc_variacao_meta_fat_liquido", Regra::Moeda,
     &TReg_SCFPAR::par_perc_variacao_meta_fat_liquido},                                                // 154
    {"par_perc_variacao_meta_perc_cmv", Regra::Moeda, &TReg_SCFPAR::par_perc_variacao_meta_perc_cmv},  // 155
    {"par_perc_variacao_meta_unidades", Regra::Moeda, &TReg_SCFPAR::par_perc_variacao_meta_unidades},  // 156
    {"par_perc_variacao_meta_ticket_medio", Regra::Moeda,
     &TReg_SCFPAR::par_perc_variacao_meta_ticket_medio},  // 157
    {"par_perc_variacao_meta_clientes_atendidos", Regra::Moeda,
     &TReg_SCFPAR::par_perc_variacao_meta_clientes_atendidos},  // 158
    {"par_exigir_farmaceutico_venda_controlada", Regra::Texto,
     &TReg_SCFPAR::par_exigir_farmaceutico_venda_controlada},                                         // 159
    {"par_exigir_gerente_liberar_ecf", Regra::Flag, &TReg_SCFPAR::par_exigir_gerente_liberar_ecf},    // 160
    {"par_bloquear_venda_lote_vencido", Regra::Flag, &TReg_SCFPAR::par_bloquear_venda_lote_vencido},  // 161
    {"par_realizar_recarga_celular_caixa", Regra::Flag,
     &TReg_SCFPAR::par_realizar_recarga_celular_caixa},                               // 162
    {"par_cpfcnpj_cons_venda", Regra::Flag, &TReg_SCFPAR::par_cpfcnpj_cons_venda},    // 163
    {"par_endereco_cons_venda", Regra::Flag, &TReg_SCFPAR::par_endereco_cons_venda},  // 164
    {"par_identificacao_cons_prevenda_orc", Regra::Flag,
     &TReg_SCFPAR::par_identificacao_cons_prevenda_orc},                                                // 165
    {"par_bloquear_tele_entrega_balcao", Regra::Flag, &TReg_SCFPAR::par_bloquear_tele_entrega_balcao},  // 166
    {"par_imprimir_automatico_finalizar_prevenda", Regra::Flag,
     &TReg_SCFPAR::par_imprimir_automatico_finalizar_prevenda},                                     // 167
    {"par_imprimir_info_tele_entrega", Regra::Flag, &TReg_SCFPAR::par_imprimir_info_tele_entrega},  // 168
    {"par_exigir_senha_gerente_pagamento", Regra::Flag,
     &TReg_SCFPAR::par_exigir_senha_gerente_pagamento},  // 169
    {"par_nao_pedir_lotevcto_prevenda_tele_entrega", Regra::Inteiro,
     &TReg_SCFPAR::par_nao_pedir_lotevcto_prevenda_tele_entrega},  // 170
    {"par_layout_imp_ctrl_tele_entrega", Regra::Inteiro,
     &TReg_SCFPAR::par_layout_imp_ctrl_tele_entrega},                                                // 171
    {"par_layout_imp_ctrl_expedicao", Regra::Inteiro, &TReg_SCFPAR::par_layout_imp_ctrl_expedicao},  // 172
    {"par_ordenacao", Regra::Inteiro, &TReg_SCFPAR::par_ordenacao},                                  // 173
    {"par_obrigar_centro_resultados", Regra::Flag, &TReg_SCFPAR::par_obrigar_centro_resultados},     // 174
    {"par_coletar_receitas_quando", Regra::Byte, &TReg_SCFPAR::par_coletar_receitas_quando},         // 175
    {"par_coletar_receitas_em", Regra::Texto, &TReg_SCFPAR::par_coletar_receitas_em},                // 176
    {"par_solicitar_confirmacao_receita_farmaceutico", Regra::Flag,
     &TReg_SCFPAR::par_solicitar_confirmacao_receita_farmaceutico},                              // 177
    {"par_bloq_pbm_entrada_aprazo", Regra::Inteiro, &TReg_SCFPAR::par_bloq_pbm_entrada_aprazo},  // 178
    {"par_exigir_codbarraagualuz_valido", Regra::Flag,
     &TReg_SCFPAR::par_exigir_codbarraagualuz_valido},                                                  // 179
    {"par_exigirautoriz_retcaixadiario", Regra::Flag, &TReg_SCFPAR::par_exigirautoriz_retcaixadiario},  // 180
    {"par_utilizarauditoria_caixarede", Regra::Flag, &TReg_SCFPAR::par_utilizarauditoria_caixarede},    // 181
    {"par_filial_exec_curva_abc", Regra::Inteiro, &TReg_SCFPAR::par_filial_exec_curva_abc},             // 182
    {"par_scan_visualiza", Regra::Inteiro, &TReg_SCFPAR::par_scan_visualiza},                           // 183
    {"par_scan_colorida", Regra::Inteiro, &TReg_SCFPAR::par_scan_colorida},                             // 184
    {"par_scan_dpi", Regra::Moeda, &TReg_SCFPAR::par_scan_dpi},                                         // 185
    {"par_scan_padrao", Regra::Texto, &TReg_SCFPAR::par_scan_padrao},                                   // 186
    {"par_utilizar_scan_receita", Regra::Flag, &TReg_SCFPAR::par_utilizar_scan_receita},                // 187
    {"par_filial_somente_consulta", Regra::Flag, &TReg_SCFPAR::par_filial_somente_consulta},            // 188
    {"par_gerar_demanda_vda", Regra::Flag, &TReg_SCFPAR::par_gerar_demanda_vda},                        // 189
    {"par_cnpjmatriz", Regra::Texto, &TReg_SCFPAR::par_cnpjmatriz},                                     // 190
    {"par_aplicar_menor_preco", Regra::Flag, &TReg_SCFPAR::par_aplicar_menor_preco},                    // 191
    {"par_controle_restricao_abertfech_cx", Regra::Texto,
     &TReg_SCFPAR::par_controle_restricao_abertfech_cx},                                               // 192
    {"par_titulosconvenio_baixacxfin", Regra::Inteiro, &TReg_SCFPAR::par_titulosconvenio_baixacxfin},  // 193
    {"par_filial_administrativo", Regra::Flag, &TReg_SCFPAR::par_filial_administrativo},               // 194
    {"par_exigir_gerente_troca", Regra::Flag, &TReg_SCFPAR::par_exigir_gerente_troca},                 // 195
    {"par_caixa_exigir_devolucao_abertura", Regra::Flag,
     &TReg_SCFPAR::par_caixa_exigir_devolucao_abertura},                                                // 196
    {"par_caixa_exigir_retirada_cheque", Regra::Flag, &TReg_SCFPAR::par_caixa_exigir_retirada_cheque},  // 197
    {"par_caixa_posse_cartao_controle", Regra::Flag, &TReg_SCFPAR::par_caixa_posse_cartao_controle},    // 198
    {"par_caixa_posse_convenio", Regra::Flag, &TReg_SCFPAR::par_caixa_posse_convenio},                  // 199
    {"par_limite_venda_nfe", Regra::Moeda, &TReg_SCFPAR::par_limite_venda_nfe},                         // 200
    {"par_limite_venda_nfce_sem_cpf", Regra::Moeda, &TReg_SCFPAR::par_limite_venda_nfce_sem_cpf},       // 201
    {"par_limite_venda_nfce_com_cpf", Regra::Moeda, &TReg_SCFPAR::par_limite_venda_nfce_com_cpf},       // 202
    {"par_limite_venda_sat", Regra::Moeda, &TReg_SCFPAR::par_limite_venda_sat},                         // 203
    {"par_limite_venda_nfse", Regra::Moeda, &TReg_SCFPAR::par_limite_venda_nfse},                       // 204
    {"par_limite_venda_ecf", Regra::Moeda, &TReg_SCFPAR::par_limite_venda_ecf},                         // 205
    {"par_limite_venda_d1", Regra::Moeda, &TReg_SCFPAR::par_limite_venda_d1},                           // 206
    {"par_definir_filial_na_venda_tele_entrega", Regra::Flag,
     &TReg_SCFPAR::par_definir_filial_na_venda_tele_entrega},  // 207
    {"par_utilizar_config_fg_destino_tele_entrega", Regra::Flag,
     &TReg_SCFPAR::par_utilizar_config_fg_destino_tele_entrega},                 // 208
    {"par_tipo_frete_nfce", Regra::Padrao0, &TReg_SCFPAR::par_tipo_frete_nfce},  // 209
    {"par_imprimir_medicamento_controlado", Regra::Padrao1,
     &TReg_SCFPAR::par_imprimir_medicamento_controlado},                                   // 210
    {"par_imprimir_medicamento", Regra::Padrao1, &TReg_SCFPAR::par_imprimir_medicamento},  // 211
    {"par_impressora_posologia", Regra::Texto, &TReg_SCFPAR::par_impressora_posologia},    // 212
    {"par_nfperda_pcusto", Regra::Padrao0, &TReg_SCFPAR::par_nfperda_pcusto},              // 213
};

// What a rule gives for a stored text; nothing when the load must fail.
using Valor = std::variant<QString, bool, std::int32_t, Currency>;
// Computes both the integer reading and the Currency reading first, then picks one by rule. Trace
// for InteiroVazio0: "" gives 0, "9" gives 9, and "x" gives nullopt, meaning Consultar is expected
// to throw.
std::optional<Valor> esperado(Regra regra, const QString& texto) {
    bool ok = false;
    // QString::toInt clears ok for "" and for "x", so only numeric text counts as an integer here.
    const int n = texto.toInt(&ok);
    // The parse result is optional; an absent value means the text is not a valid amount.
    const auto moeda = Currency::parse(texto);
    switch (regra) {
        case Regra::Texto:
            return Valor(texto);
        case Regra::Flag:
            // Trace: "1" gives true; "0", "" and "x" give false.
            return Valor(texto == "1");
        case Regra::Inteiro:
        case Regra::Byte:
            // The texts fed to Byte columns ("7", "9", "", "x") either fit in a uint8 or are not
            // numbers, so the widened field can equal n.
            return ok ? std::optional<Valor>(Valor(n)) : std::nullopt;
        case Regra::InteiroVazio0:
            // The empty test comes first, so "" yields 0 even though toInt rejected it; only
            // non-empty, non-numeric text yields nullopt.
            return texto.isEmpty() ? Valor(0) : ok ? std::optional<Valor>(Valor(n)) : std::nullopt;
        case Regra::InteiroVazio1:
            return texto.isEmpty() ? Valor(1) : ok ? std::optional<Valor>(Valor(n)) : std::nullopt;
        case Regra::Padrao0:
            // The Padrao rules never return nullopt, so a load that throws for such a column shows
            // up as a test failure in the catch block.
            return Valor(ok ? n : 0);
        case Regra::Padrao1:
            return Valor(ok ? n : 1);
        case Regra::PadraoM1:
            return Valor(ok ? n : -1);
        case Regra::Moeda:
            // Non-empty text is required on top of a successful parse, so an empty stored value
            // must make the load throw whatever parse does with "".
            return (moeda && !texto.isEmpty()) ? std::optional<Valor>(Valor(*moeda)) : std::nullopt;
        case Regra::MoedaVazio:
            // Trace: "" gives Currency(), "2.25" gives the parsed amount, "x" gives nullopt.
            return texto.isEmpty() ? Valor(Currency())
                   : moeda         ? std::optional<Valor>(Valor(*moeda))
                                   : std::nullopt;
        // No expectation exists for Especial; the break falls through to the final nullopt.
        case Regra::Especial:
            break;
    }
    return std::nullopt;
}

// Reads the member that campo points at from r and wraps it as a Valor. std::visit instantiates
// the lambda once for each member-pointer type.
Valor lido(const TReg_SCFPAR& r, const Campo& campo) {
    return std::visit(
        [&](auto membro) -> Valor {
            // Pointer-to-member access on r; v has the exact field type, which decides the branch
            // below.
            const auto& v = r.*membro;
            using T = std::decay_t<decltype(v)>;
            // Valor has no uint8 alternative, so Byte fields are widened to int32 to match what
            // esperado returns for them.
            if constexpr (std::is_same_v<T, std::uint8_t>)
                return Valor(static_cast<std::int32_t>(v));
            else
                return Valor(v);
        },
        campo);
}

// Turns a Valor into text, so that expected and loaded values are compared, and reported on
// failure, the same way whatever their type.
std::string mostra(const Valor& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            // QString values are quoted, so that an empty text stays visible; Currency prints with
            // four decimals; bool and integers go through std::to_string.
            if constexpr (std::is_same_v<T, QString>)
                return '"' + x.toStdString() + '"';
            else if constexpr (std::is_same_v<T, Currency>)
                return x.toString(4).toStdString();
            else
                return std::to_string(x);
        },
        v);
}

// A valid stored text per rule, the one of the base row and another one.
QString valido(Regra regra, bool outro) {
    // Both returned texts are valid for every rule, so the base row and the other row load without
    // errors. Example: Byte gives "7" and "9", Flag gives "0" and "1", so branch 2 differs from
    // branch 1 in every generic column.
    switch (regra) {
        case Regra::Texto:
            return outro ? "xyz" : "abc";
        case Regra::Flag:
            return outro ? "1" : "0";
        case Regra::Moeda:
        case Regra::MoedaVazio:
            return outro ? "2.25" : "1.5";
        default:
            // Covers every integer-like rule and also Especial, which insereLinha never stores
            // through this path.
            return outro ? "9" : "7";
    }
}

// Stored text of the base row: the valid text of the rule, but for options other columns depend on.
QString textoBase(const Coluna& c) {
    // par_descto_item is "1" in the base row because, as ColumnsWithRulesOfTheirOwn shows, "0"
    // forces par_permitir_reduzir_descto_promtabl and par_iniciar_descto_minimo_promtabl to false.
    // With "0", those columns could not read back as their stored "1" in the generic loop.
    return QString(c.nome) == "par_descto_item" ? QString("1") : valido(c.regra, false);
}

// Shares one TClass_Parametros across the test, over a schema in which every non-key column of
// scfpar holds text. Each test starts from two complete rows, branch 1 and branch 2.
class Parametros : public ::testing::Test {
protected:
    // Runs once for the whole suite, and the schema change persists across tests. Numeric columns
    // become varchar so that texts such as "x" can be stored and must go through the class's own
    // conversion.
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        // Every column as text, so that any stored text can be tried against the rules.
        QStringList modifica;
        // Only non-varchar columns are changed, and par_fg keeps its type because it is the branch
        // key used in every where clause.
        for (const QString& c : mrqtest::queryColumn(
                 "select column_name from information_schema.columns where table_schema = database() and "
                 "table_name = 'scfpar' and column_name <> 'par_fg' and data_type <> 'varchar'"))
            modifica << "modify " + c + " varchar(12) null";
        // All changes go into one alter statement.
        mrqtest::execSql("alter table scfpar " + modifica.join(", "));
    }
    void SetUp() override {
        // scfpar2 and faitel are cleared as well, because BranchWithoutRowAndGroupRows and
        // DeliveryFeeMode insert rows into them.
        mrqtest::clearTables({"scfpar", "scfpar2", "faitel"});
        // Branch 1 holds the base texts that every test edits through define.
        insereLinha(1, false);
        insereLinha(2, true);  // another branch whose every column differs
    }
    // Builds one insert with par_fg, then every generic column in kColunas order, then the four
    // special columns with fixed texts. Values are quoted because, after SetUpTestSuite, every
    // column is text.
    static void insereLinha(int fg, bool outro) {
        QStringList nomes{"par_fg"}, valores{QString::number(fg)};
        for (const Coluna& c : kColunas) {
            // Especial columns are added after the loop; the contains check keeps each column name
            // once in the insert.
            if (c.regra == Regra::Especial || nomes.contains(c.nome)) continue;
            nomes << c.nome;
            valores << "'" + (outro ? valido(c.regra, true) : textoBase(c)) + "'";
        }
        // These are the columns whose conversion is not a plain rule, so both rows get the same
        // fixed texts.
        nomes << "par_print_vinculado_venda_te"
              << "par_cobranca_taxa_te"
              << "par_solicitar_senha_bio_cliente"
              << "par_clientes_pbm";
        // By the later tests, these texts read as: print "2" gives true with number 2,
        // delivery-fee number "2" gives mode 3, biometric "0" gives mode 1, and the PBM list is
        // kept as "5=77".
        valores << "'2'"
                << "'2'"
                << "'0'"
                << "'5=77'";
        // Each name and value comes from kColunas or from the lists above, so the insert holds
        // only known columns.
        mrqtest::execSql("insert into scfpar (" + nomes.join(",") + ") values (" + valores.join(",") + ")");
    }
    // The branch's columns of the parameter record; par_caixa_transf (the transfer box) is read by
    // the cash diary, not by this record.
    static QStringList colunasDaTabela() {
        // par_fg is the key and par_caixa_transf has no field in the record, so neither should
        // appear in kColunas.
        return mrqtest::queryColumn(
            "select column_name from information_schema.columns where table_schema = "
            "database() and table_name = 'scfpar' and column_name not in ('par_fg', 'par_caixa_transf') "
            "order by ordinal_position");
    }
    // Changes branch 1 only, leaving branch 2 as a record that differs in every column.
    static void define(const QString& coluna, const QString& texto) {
        // A null QString writes SQL NULL. An empty but non-null QString, such as QString(""),
        // writes the empty text ''.
        mrqtest::execSql("update scfpar set " + coluna + " = " +
                         (texto.isNull() ? "NULL" : "'" + texto + "'") + " where par_fg = 1");
    }
    // Loads branch 1 into the shared object and returns a copy of its record.
    TReg_SCFPAR carrega() {
        // status starts as "--", so the check below proves that Consultar actually cleared it.
        QString status = "--";
        parametros.Consultar(1, status);
        EXPECT_EQ(status, "");
        TReg_SCFPAR r;
        parametros.Get_Registro(r);
        return r;
    }
    // One object serves every call in a test, so each Consultar replaces the record the previous
    // call left. The failure checks rely on that held record.
    TClass_Parametros parametros{1};
};

}  // namespace

// Compares names as sets in both directions: a new scfpar column without an entry fails, and so
// does an entry for a column the table no longer has.
TEST_F(Parametros, TheTableCoversEveryColumn) {
    QSet<QString> daTabela, doTeste;
    for (const QString& c : colunasDaTabela()) daTabela << c;
    for (const Coluna& c : kColunas) doTeste << c.nome;
    EXPECT_EQ(daTabela, doTeste);
    // The array count includes both entries for par_print_vinculado_venda_te, so 212 entries stand
    // for 211 distinct names in the set.
    EXPECT_EQ(std::size(kColunas), 212u);
}

// For each generic column, checks the base value, then tries the empty text, "x" and the other
// valid text. Every outcome, a loaded value or a throw, must match esperado.
TEST_F(Parametros, EveryColumnByItsConversionRule) {
    const TReg_SCFPAR base = carrega();
    int falhas = 0;
    for (const Coluna& c : kColunas) {
        // Especial columns are skipped here, so *esperado below is never dereferenced on nullopt.
        if (c.regra == Regra::Especial) continue;
        const QString original = textoBase(c);
        // The base text is valid for its rule, so esperado has a value here.
        EXPECT_EQ(mostra(lido(base, c.campo)), mostra(*esperado(c.regra, original))) << c.nome;
        // "" and "x" test the empty and not-a-number branches of each rule; the third text shows
        // that a valid change is actually read.
        for (const QString& texto : {QString(""), QString("x"), valido(c.regra, true)}) {
            define(c.nome, texto);
            const auto e = esperado(c.regra, texto);
            QString status = "--";
            // Loads branch 2 first, so the object holds a record in which every column differs
            // from branch 1. A failed load of branch 1 that left partial changes would then be
            // visible.
            parametros.Consultar(2, status);  // the record held before the case
            TReg_SCFPAR anterior;
            parametros.Get_Registro(anterior);
            try {
                parametros.Consultar(1, status);
                TReg_SCFPAR r;
                parametros.Get_Registro(r);
                // A text the rule rejects must make the load throw; a silent load is reported
                // together with the value that was read.
                if (!e)
                    ADD_FAILURE() << c.nome << " = '" << texto.toStdString() << "' loaded as "
                                  << mostra(lido(r, c.campo));
                else
                    EXPECT_EQ(mostra(lido(r, c.campo)), mostra(*e))
                        << c.nome << " = '" << texto.toStdString() << "'";
            } catch (const Exception& ex) {
                // Counts the throws; the total is checked after the loop.
                ++falhas;
                // A throw is accepted only where the rule predicts failure.
                EXPECT_FALSE(e.has_value())
                    << c.nome << " = '" << texto.toStdString() << "': " << ex.Message().toStdString();
                // The message prefix shows the error is raised while moving the row into the
                // record and passed on through Consultar.
                EXPECT_TRUE(ex.Message().startsWith(
                    "<TClass_Parametros.Consultar> <TClass_Parametros.Move_SQL_toRecord>"))
                    << ex.Message().toStdString();
                TReg_SCFPAR r;
                parametros.Get_Registro(r);
                // par_fg takes the requested branch even when the load fails, so it reads 1 here
                // and not branch 2's value.
                EXPECT_EQ(r.par_fg, 1);  // the branch asked is set before the load
                // par_fg is aligned before comparing, because every other field must still equal
                // branch 2's record.
                r.par_fg = anterior.par_fg;
                EXPECT_TRUE(r == anterior) << "record changed by the failed load of " << c.nome;
            }
            // The original text is restored before the next case, so only one column differs from
            // the base at a time.
            define(c.nome, original);
            // Reloading must give the base record again, so a change left behind by one case
            // cannot leak into the next.
            EXPECT_TRUE(carrega() == base) << c.nome;  // the next case starts from the base record
        }
    }
    // Columns of the strict rules throw for "x", and most of them also for "", so well over 100
    // throws are expected. A lower count means invalid texts are being accepted somewhere.
    EXPECT_GT(falhas, 100);
}

// Checks the Especial columns and the rules by which one column depends on another.
TEST_F(Parametros, ColumnsWithRulesOfTheirOwn) {
    // This one column fills two fields: "2" gives the flag true with number 2, and "0" gives false
    // with 0.
    define("par_print_vinculado_venda_te", "2");
    TReg_SCFPAR r = carrega();
    EXPECT_TRUE(r.par_print_vinculado_venda_te);
    EXPECT_EQ(r.par_print_vinculado_venda_te_num, 2);
    define("par_print_vinculado_venda_te", "0");
    r = carrega();
    EXPECT_FALSE(r.par_print_vinculado_venda_te);
    EXPECT_EQ(r.par_print_vinculado_venda_te_num, 0);

    // Biometric password mode: trace "0" gives 1, "1" gives 2, and "" also gives 2.
    for (auto [texto, modo] : {std::pair{"0", 1}, {"1", 2}, {"", 2}}) {
        define("par_solicitar_senha_bio_cliente", texto);
        EXPECT_EQ(carrega().par_solicitar_senha_bio_cliente, modo) << texto;
    }

    // Without its own printer, the transfer takes the order printer, its port and its copies.
    define("par_impressora_40col", "3");
    define("par_index_lpt_ped", "2");
    define("par_porta_imp_40col", "LPT2");
    define("par_vias_impressao", "");
    // -1 means the transfer has no printer of its own. The record then takes the order printer 3,
    // its index 2 and its port LPT2. The copies become 1, the empty par_vias_impressao read by
    // InteiroVazio1, even though par_vias_impressao_transf still stores "7".
    define("par_impressora_transf", "-1");
    r = carrega();
    EXPECT_EQ(r.par_impressora_transf, 3);
    EXPECT_EQ(r.par_index_lpt_transf, 2);
    EXPECT_EQ(r.par_porta_imp_transf, "LPT2");
    EXPECT_EQ(r.par_vias_impressao_transf, 1);

    // An empty PBM list is built from par_cliente_fcia_popular as the single item "13=123"; a list
    // that is already filled is kept as stored.
    define("par_clientes_pbm", "");
    define("par_cliente_fcia_popular", "123");
    EXPECT_EQ(carrega().par_clientes_pbm, "13=123");
    define("par_clientes_pbm", "5=77;13=123");
    EXPECT_EQ(carrega().par_clientes_pbm, "5=77;13=123");

    // Both discount options read true only while par_descto_item is "1"; setting it to "0" forces
    // both to false.
    define("par_permitir_reduzir_descto_promtabl", "1");
    define("par_iniciar_descto_minimo_promtabl", "1");
    EXPECT_TRUE(carrega().par_permitir_reduzir_descto_promtabl);
    define("par_descto_item", "0");
    r = carrega();
    EXPECT_FALSE(r.par_permitir_reduzir_descto_promtabl);
    EXPECT_FALSE(r.par_iniciar_descto_minimo_promtabl);

    // Checked again after the other changes in this test, since empty must still read -1 by the
    // PadraoM1 rule.
    define("par_vias_adicionais", "");
    EXPECT_EQ(carrega().par_vias_adicionais, -1);
}

// Numbers 0 to 3 map to modes 1 to 4. Number -1 derives the mode from par_produto_te and faitel:
// no product or "0" gives 1, a product gives 2, and a product plus a faitel row with code -1 and
// city -1 for the branch gives 3.
TEST_F(Parametros, DeliveryFeeMode) {
    struct Caso {
        const char* numero;
        const char* produto;
        bool linhaGeral;
        int modo;
    } casos[] = {
        {"0", "", false, 1},  {"1", "", false, 2},   {"2", "", false, 3},      {"3", "", false, 4},
        {"-1", "", false, 1}, {"-1", "0", false, 1}, {"-1", "7891", false, 2}, {"-1", "7891", true, 3},
    };
    for (const Caso& c : casos) {
        define("par_cobranca_taxa_te", c.numero);
        define("par_produto_te", c.produto);
        // faitel is emptied each case, so only the case's own general row, if any, affects the
        // mode.
        mrqtest::execSql("delete from faitel");
        if (c.linhaGeral)
            mrqtest::execSql("insert into faitel (fai_fg, fai_codigo, fai_cidade) values (1, -1, -1)");
        EXPECT_EQ(carrega().par_cobranca_taxa_te, c.modo) << c.numero << " " << c.produto;
        // The method for a branch must agree with the field that Consultar loaded for it.
        EXPECT_EQ(parametros.Get_CobrancaTaxaTE_byConfiguracao(1), c.modo);
    }
    // 7 has no mode, so the whole load throws; the message ends with the inner function's text,
    // including its double space.
    define("par_cobranca_taxa_te", "7");
    QString status;
    try {
        parametros.Consultar(1, status);
        ADD_FAILURE() << "mode 7 loaded";
    } catch (const Exception& e) {
        EXPECT_TRUE(
            e.Message().endsWith("Erro em \"Get_Tipo_Cobranca_Taxa_TEbyNum\":  Operação nao definida"))
            << e.Message().toStdString();
    }
    // Branch 42 has no scfpar row, so this method throws, whereas Consultar reports a missing
    // branch through status instead.
    try {
        parametros.Get_CobrancaTaxaTE_byConfiguracao(42);
        ADD_FAILURE() << "branch without parameters";
    } catch (const Exception& e) {
        EXPECT_EQ(
            e.Message(),
            "<TClass_Parametros.Get_CobrancaTaxaTE_byConfiguracao> Erro em "
            "\"Get_CobrancaTaxaTE_byConfiguracao\": não encontrada parametrização para a filial \"42\"");
    }
}

// A branch without a row answers "<.EOF.>" and keeps every field from the previous load except
// par_fg, which becomes 99.
TEST_F(Parametros, BranchWithoutRowAndGroupRows) {
    const TReg_SCFPAR base = carrega();
    QString status;
    parametros.Consultar(99, status);
    EXPECT_EQ(status, "<.EOF.>");
    TReg_SCFPAR r;
    parametros.Get_Registro(r);
    EXPECT_EQ(r.par_fg, 99);
    // par_fg is reset before comparing, so the check covers all other fields.
    r.par_fg = 1;
    EXPECT_TRUE(r == base);

    // Group rows match on both branch and group: branch 1 with group 15 exists, and neither 16 nor
    // branch 2 does.
    mrqtest::execSql("insert into scfpar2 (par_fg, par_grupo_principal) values (1, 15)");
    EXPECT_TRUE(parametros.Existe_Parametro_GrupoPrincipal(1, 15));
    EXPECT_FALSE(parametros.Existe_Parametro_GrupoPrincipal(1, 16));
    EXPECT_FALSE(parametros.Existe_Parametro_GrupoPrincipal(2, 15));

    QString lista = "x";
    // Starting from "x", a true third argument begins the list anew and a false one appends after
    // ';'. Trace: "13=123", then "13=123;5=77".
    TClass_Parametros::Add_ItemLista(13, "123", true, 255, lista);
    TClass_Parametros::Add_ItemLista(5, "77", false, 255, lista);
    EXPECT_EQ(lista, "13=123;5=77");
    // With a limit of 12, the 11 characters "13=123;5=77" plus ";6=88" would make 16. The result
    // is exactly 12 characters: the separator is kept and the item is not.
    TClass_Parametros::Add_ItemLista(6, "88", false, 12, lista);
    EXPECT_EQ(lista, "13=123;5=77;");
}

// These columns may be missing from scfpar. When they are present, the values are read; when
// absent, the load succeeds with false or empty values.
TEST_F(Parametros, OptionalColumnsMayBeAbsent) {
    const QStringList opcionais = {"par_showconsulta_rapida_produto",
                                   "par_reserva_demanda_filial_deposito",
                                   "par_contabil_system",
                                   "par_fg_contabil",
                                   "par_exigir_gerente_liberar_ecf",
                                   "par_bloquear_venda_lote_vencido",
                                   "par_use_descto_vda_fciapopular"};
    // par_fg_contabil is a Texto column, so it gets "12"; the others are flags set to "1".
    for (const QString& c : opcionais) define(c, c == "par_fg_contabil" ? "12" : "1");
    {
        // A separate object inside its own scope, so it is gone before the columns are dropped.
        TClass_Parametros comColunas(1);
        QString status;
        comColunas.Consultar(1, status);
        TReg_SCFPAR r;
        comColunas.Get_Registro(r);
        EXPECT_TRUE(r.par_use_descto_vda_fciapopular);
        EXPECT_TRUE(r.par_bloquear_venda_lote_vencido);
        EXPECT_EQ(r.par_fg_contabil, "12");
    }
    QStringList remove;
    for (const QString& c : opcionais) remove << "drop column " + c;
    mrqtest::execSql("alter table scfpar " + remove.join(", "));
    // Called per column after the alter, so the host's view of which columns exist matches the new
    // schema before the next object loads.
    for (const QString& c : opcionais) isFieldExists("scfpar", c, 1);  // the host forgets what it knew
    // Built after the drop, so its load runs against the table without the optional columns.
    TClass_Parametros semColunas(1);
    QString status;
    semColunas.Consultar(1, status);
    // Missing optional columns must not turn into an error in status.
    EXPECT_EQ(status, "");
    TReg_SCFPAR r;
    semColunas.Get_Registro(r);
    EXPECT_FALSE(r.par_showconsulta_rapida_produto);
    EXPECT_FALSE(r.par_reserva_demanda_filial_deposito);
    EXPECT_FALSE(r.par_contabil_system);
    EXPECT_EQ(r.par_fg_contabil, "");
    EXPECT_FALSE(r.par_exigir_gerente_liberar_ecf);
    EXPECT_FALSE(r.par_bloquear_venda_lote_vencido);
    EXPECT_FALSE(r.par_use_descto_vda_fciapopular);
    // The accessor agrees with the field read as false.
    EXPECT_FALSE(semColunas.Has_DesctoVdaFciaPopular());
    QStringList repoe;
    // The columns are restored as varchar(12) null, the type SetUpTestSuite gave them. They return
    // at the end of the table; TheTableCoversEveryColumn compares sets, so their new position does
    // not matter.
    for (const QString& c : opcionais) repoe << "add column " + c + " varchar(12) null";
    mrqtest::execSql("alter table scfpar " + repoe.join(", "));
    // The host's view of the columns is refreshed again, so later tests in the suite see the
    // restored columns.
    for (const QString& c : opcionais) isFieldExists("scfpar", c, 1);
}
