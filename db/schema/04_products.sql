-- Products, stock and lots.

-- Catalogue: one row per product of the chain.
create table estcad (
  cad_codigo int not null,
  cad_cod_barra varchar(20) not null default '',
  cad_descricao varchar(60) not null default '',
  cad_apresentacao varchar(60) not null default '',
  cad_laboratorio int not null default 0,
  cad_tipo_produto decimal(15,4) not null default 0,
  cad_nome_lab varchar(60) not null default '',
  cad_nome_tp varchar(60) not null default '',
  cad_unimed varchar(6) not null default '',
  cad_perc_comis_padrao decimal(9,4) not null default 0,
  cad_perc_comis_nivel2 decimal(9,4) not null default 0,
  cad_perc_comis_nivel3 decimal(9,4) not null default 0,
  cad_qtde_caixa int not null default 1,
  cad_continuo char(1) not null default '0',
  cad_situacao tinyint not null default 0,
  cad_qtde_embalagem decimal(15,4) not null default 0,
  cad_mensagem varchar(255) not null default '',
  cad_mensagem_alerta varchar(255) not null default '',
  cad_lista int not null default 0,
  cad_prodpmc char(1) not null default '0',
  cad_reg_ms varchar(13) not null default '',
  cad_ncm varchar(10) not null default '',
  cad_sazonalidade tinyint not null default 0,
  cad_dt_cadastro date null,
  cad_dt_ativacao date null,
  cad_origem_ativacao int null,
  cad_adendo char(1) not null default '0',
  cad_falta_cronica char(1) not null default '0',
  cad_representante_laboratorio varchar(60) not null default '',
  cad_origem_prod tinyint null,
  cad_cest varchar(9) not null default '',
  primary key (cad_codigo),
  key estcad_barra (cad_cod_barra)
) engine=InnoDB default charset=latin1;

-- Product of one branch: stock, prices, costs and the branch's own settings.
create table estcad1 (
  cad_fg int not null,
  cad_codigo int not null,
  cad_qtde_estoque int not null default 0,
  cad_pcusto decimal(15,4) not null default 0,
  cad_pconsumo decimal(15,4) not null default 0,
  cad_pfabrica decimal(15,4) not null default 0,
  cad_custo_medio decimal(21,10) not null default 0,
  cad_perc_lucro decimal(9,4) not null default 0,
  cad_est_minimo int not null default 0,
  cad_est_demanda int not null default 0,
  cad_curva_abc char(1) not null default 'D',
  cad_tributacao int not null default 0,
  cad_cod_trib_mun varchar(20) not null default '',
  cad_data_vecto varchar(7) not null default '',
  cad_prateleira varchar(20) not null default '',
  cad_dt_ult_alt date null,
  cad_dt_ult_cpr date null,
  cad_dt_ult_vda date null,
  cad_dt_ult_bal date null,
  cad_dt_ult_ped date null,
  cad_ult_pvenda decimal(15,4) not null default 0,
  cad_perc_desc_basica decimal(9,4) not null default 0,
  cad_perc_desc_vip1 decimal(9,4) not null default 0,
  cad_perc_desc_vip2 decimal(9,4) not null default 0,
  cad_abc_giro_qtde decimal(15,4) not null default 0,
  cad_abc_dias_dem decimal(15,4) not null default 0,
  cad_ult_fornecedor varchar(20) not null default '',
  cad_ult_pcompra decimal(15,4) null,
  cad_ult_pcompra1 decimal(15,4) null,
  cad_regra_promocao varchar(60) not null default '',
  cad_regra_promocao_descto_minimo varchar(60) not null default '',
  cad_cpr_bloqueada tinyint not null default 0,
  cad_demanda_fixada char(1) not null default '0',
  cad_tabloide char(1) not null default '0',
  cad_perc_comis_padrao decimal(9,4) null,
  cad_perc_comis_nivel2 decimal(9,4) null,
  cad_perc_comis_nivel3 decimal(9,4) null,
  cad_perc_comis_nivel4 decimal(9,4) null,
  cad_perc_comis_padrao_promtabl decimal(9,4) null,
  cad_perc_comis_nivel2_promtabl decimal(9,4) null,
  cad_perc_comis_nivel3_promtabl decimal(9,4) null,
  cad_perc_comis_nivel4_promtabl decimal(9,4) null,
  cad_id_pis int not null default 0,
  cad_id_cofins int not null default 0,
  cad_natureza_operacao int null,
  cad_autorizado_cobrir_ofertas char(1) not null default '0',
  cad_mix char(1) not null default '0',
  cad_qtde_ped_base int not null default 0,
  cad_custo_contabil decimal(15,4) not null default 0,
  cad_custo_medio_contabil decimal(21,10) not null default 0,
  primary key (cad_fg, cad_codigo),
  key estcad1_codigo (cad_codigo)
) engine=InnoDB default charset=latin1;

-- Service data of a product in a branch (ISS activity and CNAE).
create table estcad2 (
  cad_fg int not null,
  cad_codigo int not null,
  cad_atividade int null,
  cad_cnae int null,
  primary key (cad_fg, cad_codigo)
) engine=InnoDB default charset=latin1;

-- Price-list and tabloid prices of a product in a branch.
create table estcadbrix_lista (
  cad_fg int not null,
  cad_codigo int not null,
  cad_preco_lista decimal(15,4) not null default 0,
  cad_pmc decimal(15,4) not null default 0,
  cad_lst_lista int not null default 0,
  primary key (cad_fg, cad_codigo)
) engine=InnoDB default charset=latin1;

create table estcadbrix_tabloide (
  cad_fg int not null,
  cad_codigo int not null,
  cad_preco_tabloide decimal(15,4) not null default 0,
  cad_tab_lista int not null default 0,
  primary key (cad_fg, cad_codigo)
) engine=InnoDB default charset=latin1;

-- Popular-pharmacy reference value of a product in a branch.
create table estcadf_popular (
  cad_fg int not null,
  cad_codigo int not null,
  cad_vlr_referencia decimal(15,4) not null default 0,
  primary key (cad_fg, cad_codigo)
) engine=InnoDB default charset=latin1;

-- Further barcodes linked to a product.
create table estbar (
  bar_codigo int not null,
  bar_cod_barra varchar(20) not null,
  primary key (bar_cod_barra, bar_codigo),
  key estbar_codigo (bar_codigo)
) engine=InnoDB default charset=latin1;

-- Product types and their per-branch parameters.
create table esttdp (
  tdp_tipo_produto decimal(15,4) not null,
  tdp_descricao varchar(60) not null default '',
  tdp_grupo_principal tinyint not null default 0,
  tdp_exigir_ms char(1) not null default '0',
  tdp_situacao int not null default 0,
  tdp_dt_ultimo_balanco date null,
  tdp_controlar_lotes char(1) not null default '0',
  primary key (tdp_tipo_produto)
) engine=InnoDB default charset=latin1;

create table tdppar (
  tdp_fg int not null,
  tdp_tipo_produto decimal(15,4) not null,
  tdp_controlar_lotes char(1) not null default '0',
  tdp_exigir_ms char(1) not null default '0',
  tdp_avisar_vcto_meses_entrada int not null default 0,
  primary key (tdp_fg, tdp_tipo_produto)
) engine=InnoDB default charset=latin1;

-- Auxiliary products (substances, classes) and their links to products; kind 0 is a substance.
create table estaux (
  aux_auxiliar int not null,
  aux_tipo tinyint not null default 0,
  aux_descricao varchar(60) not null default '',
  aux_nome varchar(100) not null default '',
  aux_classif varchar(40) not null default '',
  aux_dcb varchar(20) not null default '',
  aux_registro_cas varchar(20) not null default '',
  aux_gerar_info_sngpc char(1) not null default '0',
  aux_id_substancia_sngpc tinyint not null default 0,
  aux_tipo_receita tinyint not null default 0,
  aux_validade_receita int not null default 0,
  aux_lista int not null default 0,
  aux_adendo char(1) not null default '0',
  aux_tipo_receita_adendo tinyint not null default 0,
  aux_validade_receita_adendo int not null default 0,
  primary key (aux_auxiliar, aux_tipo)
) engine=InnoDB default charset=latin1;

create table ligaux (
  aux_codigo int not null,
  aux_tipo int not null default 0,
  aux_auxiliar int not null,
  aux_is_principal char(1) not null default '0',
  primary key (aux_codigo, aux_tipo, aux_auxiliar)
) engine=InnoDB default charset=latin1;

-- Stock ledger: one row per lot piece of a movement. The sequence alone is unique with the long
-- ledger key; with the short key the whole moment of the row tells rows apart.
create table estraz (
  raz_fg int not null,
  raz_codigo int not null,
  raz_data date not null,
  raz_hora varchar(8) not null default '',
  raz_seq varchar(35) not null,
  raz_documento varchar(20) not null default '',
  raz_operacao int not null default 0,
  raz_nat_oper int not null default 0,
  raz_vendedor int not null default 0,
  raz_cli_forn varchar(20) not null default '',
  raz_vlr_unit decimal(15,2) not null default 0,
  raz_quantidade int not null default 0,
  raz_usuario varchar(20) not null default '',
  raz_sinal int not null default 0,
  raz_lote varchar(13) not null default '',
  raz_cmv decimal(15,2) not null default 0,
  raz_serie varchar(5) not null default '',
  primary key (raz_fg, raz_codigo, raz_data, raz_hora, raz_seq),
  key estraz_seq (raz_seq)
) engine=InnoDB default charset=latin1;

-- Book cost of a ledger row, by its sequence key.
create table estraz2 (
  raz_seq varchar(35) not null,
  raz_cmv_contabil decimal(15,4) not null default 0,
  primary key (raz_seq)
) engine=InnoDB default charset=latin1;

-- Monthly balance per stock operation (stored operation code).
create table estsld (
  sld_fg int not null,
  sld_codigo int not null,
  sld_ano smallint not null,
  sld_mes smallint not null,
  sld_oper int not null,
  sld_qtde int not null default 0,
  primary key (sld_fg, sld_codigo, sld_ano, sld_mes, sld_oper)
) engine=InnoDB default charset=latin1;

-- Lots of a product in a branch with their stock, and the lot's dates and registry.
create table estlot (
  lot_fg int not null,
  lot_codigo int not null,
  lot_lote varchar(20) not null,
  lot_vcto date null,
  lot_qtde int not null default 0,
  lot_reg_ms varchar(13) not null default '',
  primary key (lot_fg, lot_codigo, lot_lote)
) engine=InnoDB default charset=latin1;

create table estlot1 (
  lot_fg int not null,
  lot_codigo int not null,
  lot_lote varchar(20) not null,
  lot_fabricacao date null,
  lot_vencimento date null,
  lot_reg_ms varchar(13) not null default '',
  primary key (lot_fg, lot_codigo, lot_lote)
) engine=InnoDB default charset=latin1;

-- Fixed assets: the asset, its components, its vehicle data and its movement.
create table patcad (
  cad_codigo int not null,
  cad_descricao_detalhada varchar(255) not null default '',
  cad_cod_localizacao int not null default 0,
  cad_filial int not null default 0,
  cad_cod_forn int not null default 0,
  cad_numero_serie varchar(60) not null default '',
  cad_tipo_bem int not null default 0,
  cad_dt_aquisicao date null,
  cad_nf_aquisicao_nota int null,
  cad_nf_aquisicao_serie varchar(5) not null default '',
  cad_vlr_aquisicao decimal(15,4) not null default 0,
  cad_identificacao varchar(60) not null default '',
  cad_vlr_credito_icms decimal(15,4) not null default 0,
  cad_vlr_credito_cofins decimal(15,4) not null default 0,
  cad_vlr_credito_pis decimal(15,4) not null default 0,
  cad_nota_lancada char(1) not null default '0',
  cad_baixa_realizada char(1) not null default '0',
  cad_fora_estabelecimento char(1) not null default '0',
  cad_classificacao int null,
  cad_vida_util int null,
  cad_funcao_bem varchar(255) not null default '',
  primary key (cad_codigo)
) engine=InnoDB default charset=latin1;

create table patcomp (
  comp_codigo int not null,
  comp_seq int not null,
  comp_descricao varchar(255) not null default '',
  comp_numero_serie varchar(60) not null default '',
  primary key (comp_codigo, comp_seq)
) engine=InnoDB default charset=latin1;

-- RENAVAM numbers have 11 digits.
create table patveic (
  veic_codigo int not null,
  veic_tipo int not null default 0,
  veic_placa varchar(10) not null default '',
  veic_chassi varchar(30) not null default '',
  veic_modelo varchar(60) not null default '',
  veic_marca varchar(60) not null default '',
  veic_renavan bigint not null default 0,
  veic_ano_fabricacao int not null default 0,
  veic_ano_modelo int not null default 0,
  veic_tipo_combustivel int not null default 0,
  primary key (veic_codigo)
) engine=InnoDB default charset=latin1;

create table patmov (
  mov_id int not null auto_increment,
  mov_codigo int not null,
  mov_tipo_mov int not null default 0,
  mov_destinatario varchar(60) not null default '',
  mov_nota int not null default 0,
  mov_serie varchar(5) not null default '',
  mov_data date not null,
  mov_motivo varchar(255) not null default '',
  mov_valor decimal(15,4) not null default 0,
  primary key (mov_id),
  key patmov_codigo (mov_codigo)
) engine=InnoDB default charset=latin1;

-- Lot movements of note items; the key is the one the movement upsert relies on.
create table lotmov (
  mov_fg int not null,
  mov_base_oper tinyint not null default 0,
  mov_nota int not null,
  mov_tipo int not null,
  mov_serie varchar(5) not null default '',
  mov_cod_forn int not null default 1,
  mov_codigo int not null,
  mov_seq_in_nf int not null,
  mov_seq_item_lote int not null default 0,
  mov_lote varchar(20) not null default '',
  mov_vcto date null,
  mov_qtde_lote int not null default 0,
  mov_reg_ms varchar(13) not null default '',
  primary key (mov_fg, mov_base_oper, mov_nota, mov_tipo, mov_cod_forn, mov_codigo, mov_seq_in_nf,
               mov_seq_item_lote, mov_serie)
) engine=InnoDB default charset=latin1;
