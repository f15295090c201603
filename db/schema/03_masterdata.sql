-- Master data and fiscal reference tables.

-- Branch parameters (one row per branch).
create table scfpar (
  par_fg int not null,
  par_deposito char(1) not null default '0',
  primary key (par_fg)
) engine=InnoDB default charset=latin1;
