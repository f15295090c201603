-- Sale side: pre-sale items, note items and their satellites, information blocks, statistics,
-- sales-target history and the queue of notes for the central server.

create table estped1 (
  ped_fg int not null,
  ped_pedido bigint not null,
  ped_seq int not null,
  ped_codigo int not null default 0,
  ped_preco_venda decimal(15,2) not null default 0,
  ped_qtde int not null default 0,
  ped_vlr_total decimal(15,2) not null default 0,
  ped_vlr_descto decimal(15,2) not null default 0,
  ped_perc_desc decimal(15,2) not null default 0,
  ped_qtde_diario int not null default 0,
  ped_data_termino date null,
  ped_cod_barra varchar(20) not null default '',
  ped_is_operadora int not null default 0,
  ped_descricao_prod varchar(40) not null default '',
  ped_tipo_descto int not null default 0,
  ped_cod_vend int not null default 0,
  ped_cod_tributacao varchar(4) not null default '',
  ped_cancelado char(1) not null default '0',
  ped_cod_barra2 varchar(20) not null default '',
  ped_md5_record varchar(32) null,
  primary key (ped_fg, ped_pedido, ped_seq),
  key estped1_codigo (ped_fg, ped_codigo)
) engine=InnoDB default charset=latin1;

create table estped2 (
  ped_fg int not null,
  ped_pedido bigint not null,
  ped_seq int not null default 0,
  ped_str_info varchar(255) not null default '',
  primary key (ped_fg, ped_pedido, ped_seq)
) engine=InnoDB default charset=latin1;

create table estlct2v (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null default '--',
  lct_seq int not null,
  lct_codigo int not null default 0,
  lct_qtde int not null default 0,
  lct_vlr_total decimal(15,2) not null default 0,
  lct_vlr_descto decimal(15,2) not null default 0,
  lct_perc_desc decimal(15,2) not null default 0,
  lct_preco_venda decimal(15,2) not null default 0,
  lct_cmv decimal(15,4) not null default 0,
  lct_comissao decimal(15,2) not null default 0,
  lct_tipo_produto decimal(6,2) not null default 0,
  lct_laboratorio int not null default 0,
  lct_tributacao varchar(4) not null default '',
  lct_tipo_descto int not null default 0,
  lct_comissao_orig decimal(15,2) not null default 0,
  lct_reducao_comissao varchar(60) not null default '',
  lct_pbm int not null default 0,
  lct_cod_vend int not null default 0,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq)
) engine=InnoDB default charset=latin1;

create table estlct3v (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null default '--',
  lct_seq int not null,
  lct_cod_tributacao int not null default 0,
  lct_tipo_tributacao int not null default 0,
  lct_base_icms decimal(15,2) not null default 0,
  lct_aliq_icms decimal(15,2) not null default 0,
  lct_vlr_icms decimal(15,2) not null default 0,
  lct_base_st decimal(15,2) not null default 0,
  lct_vlr_st decimal(15,2) not null default 0,
  lct_origem_merc tinyint not null default 0,
  lct_cst varchar(3) not null default '',
  lct_cfop int not null default 0,
  lct_vlr_iss decimal(15,2) not null default 0,
  lct_cofins_base decimal(15,2) not null default 0,
  lct_cofins_aliq decimal(9,4) not null default 0,
  lct_cofins_cst varchar(2) not null default '',
  lct_pis_base decimal(15,2) not null default 0,
  lct_pis_aliq decimal(9,4) not null default 0,
  lct_pis_cst varchar(2) not null default '',
  lct_cmv_contabil decimal(15,4) not null default 0,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq)
) engine=InnoDB default charset=latin1;

-- PIS/COFINS adjustment of an item.
create table estlct4v (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null default '--',
  lct_seq int not null,
  lct_tipo_contrib varchar(3) not null default '',
  lct_tipo_ajuste varchar(1) not null default '',
  lct_cod_ajuste varchar(2) not null default '',
  lct_historico varchar(255) not null default '',
  lct_desc_ajuste varchar(255) not null default '',
  lct_dt_ajuste date null,
  lct_codigo int not null default 0,
  lct_cfop int not null default 0,
  lct_vlr_liquido decimal(15,2) not null default 0,
  lct_base_pis decimal(15,2) not null default 0,
  lct_aliq_pis decimal(9,4) not null default 0,
  lct_cst_pis varchar(2) not null default '',
  lct_vlr_ajuste_pis decimal(15,2) not null default 0,
  lct_base_cofins decimal(15,2) not null default 0,
  lct_aliq_cofins decimal(9,4) not null default 0,
  lct_cst_cofins varchar(2) not null default '',
  lct_vlr_ajuste_cofins decimal(15,2) not null default 0,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq)
) engine=InnoDB default charset=latin1;

-- Payment rows of a homologation note.
create table estlct5v (
  lct_id bigint not null auto_increment,
  lct_fg int not null,
  lct_nota int not null,
  lct_tipo tinyint not null,
  lct_serie varchar(3) not null default '--',
  lct_condicao_pgto int not null default 0,
  lct_tipo_condicao int not null default 0,
  lct_nome_condicao varchar(30) not null default '',
  lct_valor decimal(15,2) not null default 0,
  primary key (lct_id),
  key estlct5v_nota (lct_fg, lct_tipo, lct_nota, lct_serie)
) engine=InnoDB default charset=latin1;

-- Freight, expenses and insurance of an item.
create table estlct7v (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null default '--',
  lct_seq int not null,
  lct_vlr_frete decimal(15,2) not null default 0,
  lct_vlr_despesa decimal(15,2) not null default 0,
  lct_vlr_seguro decimal(15,2) not null default 0,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq)
) engine=InnoDB default charset=latin1;

-- Accounting split of the payment of a note.
create table estlct9v (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null default '--',
  lct_entr_dinheiro decimal(15,2) not null default 0,
  lct_entr_cheque decimal(15,2) not null default 0,
  lct_entr_cartao decimal(15,2) not null default 0,
  lct_ch_troco decimal(15,2) not null default 0,
  lct_ch_nr int not null default 0,
  lct_grupo_dev int not null default 0,
  lct_conta_dev int not null default 0,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie)
) engine=InnoDB default charset=latin1;

-- The bar code typed for an item.
create table estlct10v (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota bigint not null,
  lct_serie varchar(3) not null default '--',
  lct_seq int not null,
  lct_barra_venda varchar(20) not null default '',
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq)
) engine=InnoDB default charset=latin1;

create table pbmvdacapa (
  pbm_fg int not null,
  pbm_nota int not null,
  pbm_tipo tinyint not null,
  pbm_serie varchar(3) not null default '--',
  pbm_numero_autorizacao varchar(60) not null default '',
  primary key (pbm_fg, pbm_tipo, pbm_nota, pbm_serie)
) engine=InnoDB default charset=latin1;

create table pbmvdaitens (
  pbm_fg int not null,
  pbm_nota int not null,
  pbm_tipo tinyint not null,
  pbm_serie varchar(3) not null default '--',
  pbm_seq_item int not null,
  pbm_vlr_subsidio decimal(15,2) not null default 0,
  primary key (pbm_fg, pbm_tipo, pbm_nota, pbm_serie, pbm_seq_item)
) engine=InnoDB default charset=latin1;

-- Information blocks of sale notes and pre-sales, one per note and kind.
create table vdainf1 (
  vda_fg int not null,
  vda_tipo int not null,
  vda_nota bigint not null,
  vda_serie varchar(10) not null default '--',
  vda_operacao int not null,
  vda_str_info text null,
  vda_dt_emissao date null,
  primary key (vda_fg, vda_tipo, vda_nota, vda_serie, vda_operacao)
) engine=InnoDB default charset=latin1;

create table vdainf3 (
  vda_fg int not null,
  vda_tipo int not null,
  vda_nota bigint not null,
  vda_serie varchar(10) not null default '--',
  vda_seq int not null default 0,
  vda_operacao int not null default 0,
  vda_str_info varchar(255) null,
  primary key (vda_fg, vda_tipo, vda_nota, vda_serie, vda_seq, vda_operacao)
) engine=InnoDB default charset=latin1;

-- Seller sales statistics, summed in place.
create table estven (
  ven_fg int not null,
  ven_cod_vend int not null,
  ven_laboratorio int not null,
  ven_grupo_principal int not null,
  ven_tipo_produto decimal(6,2) not null,
  ven_codigo int not null,
  ven_data date not null,
  ven_gerente int not null,
  ven_key varchar(120) null,
  ven_qtde_vendida int not null default 0,
  ven_qtde_vendas int not null default 0,
  ven_valor_vendas decimal(15,2) not null default 0,
  ven_valor_desc_avista decimal(15,2) not null default 0,
  ven_valor_cmv decimal(15,4) not null default 0,
  primary key (ven_fg, ven_cod_vend, ven_laboratorio, ven_grupo_principal, ven_tipo_produto, ven_codigo,
               ven_data, ven_gerente)
) engine=InnoDB default charset=latin1;

create table estfpc1 (
  fpc_key varchar(60) not null,
  fpc_ligar_pos_venda char(1) not null default '0',
  primary key (fpc_key)
) engine=InnoDB default charset=latin1;

-- Sale of an item of a promotion or tabloid list in force.
create table lstvda (
  vda_lct_fg int not null,
  vda_lct_tipo int not null,
  vda_lct_nota int not null,
  vda_lct_serie varchar(3) not null default '--',
  vda_lct_seq int not null,
  vda_lct_cod_produto int not null,
  vda_lst_tipo tinyint not null,
  vda_lst_cod int not null,
  primary key (vda_lct_fg, vda_lct_tipo, vda_lct_nota, vda_lct_serie, vda_lct_seq)
) engine=InnoDB default charset=latin1;

-- Sales-target history: per note, seller or manager, product and lists; and per day.
create table mtatablhist (
  his_fg int not null,
  his_tipo int not null,
  his_nota int not null,
  his_serie varchar(3) not null default '--',
  his_colaborador int not null,
  his_is_gerente tinyint not null,
  his_produto int not null,
  his_data date not null,
  his_lista1 decimal(10,0) not null default 0,
  his_lista2 decimal(10,0) not null default 0,
  his_lista3 decimal(10,0) not null default 0,
  his_vlr_fat_bruto decimal(15,4) not null default 0,
  his_vlr_desc decimal(15,4) not null default 0,
  his_vlr_fat_liq decimal(15,4) not null default 0,
  his_vlr_cmv decimal(15,4) not null default 0,
  his_qtde_itens int not null default 0,
  primary key (his_fg, his_tipo, his_nota, his_serie, his_colaborador, his_is_gerente, his_produto,
               his_data, his_lista1, his_lista2, his_lista3)
) engine=InnoDB default charset=latin1;

create table mtahistvda (
  vda_data date not null,
  vda_fg int not null,
  vda_colaborador int not null,
  vda_is_gerente tinyint not null,
  vda_produto int not null,
  vda_vlr_fat_bruto decimal(15,4) not null default 0,
  vda_vlr_desc decimal(15,4) not null default 0,
  vda_vlr_fat_liq decimal(15,4) not null default 0,
  vda_vlr_cmv decimal(15,4) not null default 0,
  vda_qtde_itens int not null default 0,
  primary key (vda_data, vda_fg, vda_colaborador, vda_is_gerente, vda_produto)
) engine=InnoDB default charset=latin1;

-- Links of a note to the documents it refers to (a return to its sale, an agreement note to the
-- coupons it pays, a note to a referenced document), one row per link, identified by the link's
-- key text (note key, link type and sequence); rows written by hand elsewhere may leave it null.
create table vinclct (
  lct_id bigint not null auto_increment,
  lct_key varchar(80) null default null,
  lct_fg int not null,
  lct_tipo int not null,
  lct_nota int not null,
  lct_cod_forn int not null default 1,
  lct_serie varchar(3) not null default '--',
  lct_base_oper tinyint not null default 0,
  lct_tipo_vinculo tinyint not null default 0,
  lct_seq_vinc int not null default 0,
  lct_vinc_base_oper tinyint not null default 0,
  lct_vinc_fg int not null,
  lct_vinc_tipo int not null,
  lct_vinc_nota int not null,
  lct_vinc_cod_forn int not null default 1,
  lct_vinc_serie varchar(3) not null default '--',
  lct_vinc_dt_emissao date null,
  lct_vinc_id_modelo int not null default 0,
  lct_vinc_serie_ecf varchar(20) not null default '',
  lct_vinc_coo_ecf int not null default 0,
  lct_vinc_emissao_propria tinyint not null default 0,
  lct_vinc_operacao tinyint not null default 0,
  lct_vinc_chave_nfe varchar(44) not null default '',
  primary key (lct_id),
  unique key vinclct_key (lct_key),
  key vinclct_nota (lct_fg, lct_tipo, lct_nota, lct_serie),
  key vinclct_vinculada (lct_vinc_fg, lct_vinc_tipo, lct_vinc_nota, lct_vinc_serie)
) engine=InnoDB default charset=latin1;

-- Notes waiting for the central server, by cash box.
create table trnvda (
  trn_id bigint not null auto_increment,
  trn_id_caixa varchar(255) not null,
  trn_id_caixa_hash bigint not null,
  trn_key_vda_fg int not null,
  trn_key_vda_nota int not null,
  trn_key_vda_tipo int not null,
  trn_key_vda_serie varchar(3) not null default '--',
  trn_key_pv_num varchar(20) not null default '',
  primary key (trn_id),
  key trnvda_caixa (trn_id_caixa_hash)
) engine=InnoDB default charset=latin1;
